#!/usr/bin/env bash
# Starts the test backend: a PostgreSQL 15 cluster of its own in a temporary
# folder and Parse Server, both on loopback, and waits for the health check.
# Writes the variables the tests read into the file named by $1.
set -euo pipefail
env_file="${1:?usage: start.sh <env-file>}"
here="$(cd "$(dirname "$0")" && pwd)"
server_dir="$here/../parse-server"

die() { printf 'backend: %s\n' "$*" >&2; exit 1; }
free_port() {
  node -e "const s=require('net').createServer();s.listen(0,'127.0.0.1',()=>{console.log(s.address().port);s.close()})"
}

pg_bin="/usr/lib/postgresql/15/bin"
[ -x "$pg_bin/initdb" ] || die "PostgreSQL 15 is not installed ($pg_bin/initdb)"
command -v node >/dev/null || die "node is not installed"
node -e 'const [a,b]=process.versions.node.split(".").map(Number); process.exit((a===18&&b>=20)||(a===20&&b>=18)||(a===22&&b>=12)||a===24?0:1)' \
  || die "Parse Server 8 needs Node.js 18.20+, 20.18+, 22.12+ or 24; this is $(node --version)"

if [ ! -d "$server_dir/node_modules/parse-server" ]; then
  printf 'backend: installing parse-server\n' >&2
  (cd "$server_dir" && npm ci --no-audit --no-fund --loglevel=error >&2) || die "npm ci failed"
fi

dir="$(mktemp -d /tmp/morvik-backend.XXXXXX)"
chmod 755 "$dir"
run_pg() { "$@"; }
if [ "$(id -u)" = 0 ]; then
  # PostgreSQL refuses to run as root.
  id postgres >/dev/null 2>&1 || die "no postgres user to run the database as"
  chown postgres: "$dir"
  run_pg() { runuser -u postgres -- "$@"; }
fi

pg_port="$(free_port)"
parse_port="$(free_port)"
while [ "$parse_port" = "$pg_port" ]; do parse_port="$(free_port)"; done
master_key="$(head -c 32 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')"
db_password="$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')"
mail_log="$dir/mail.jsonl"
# The shipped limits with windows short enough for a test to wait out. The
# suite's own requests come from 127.0.0.1, which the rate limits leave
# alone; the tests of the limits name another client through X-Forwarded-For
# (the default PARSE_TRUST_PROXY trusts loopback).
lockout_threshold=5 lockout_minutes=0.1 lockout_seconds=6  # the same time
rate_window_seconds=10 rate_login=10 rate_signup=5 rate_reset=3
: > "$mail_log"

{
  echo "MORVIK_BACKEND_DIR='$dir'"
  echo "MORVIK_TEST_PARSE_URL='http://127.0.0.1:$parse_port/parse'"
  echo "MORVIK_TEST_PARSE_MASTER_KEY='$master_key'"
  echo "MORVIK_TEST_MAIL_LOG='$mail_log'"
  echo "MORVIK_TEST_FILES_DIR='$dir/files'"
  echo "MORVIK_TEST_LOCKOUT_THRESHOLD='$lockout_threshold'"
  echo "MORVIK_TEST_LOCKOUT_SECONDS='$lockout_seconds'"
  echo "MORVIK_TEST_RATE_WINDOW_SECONDS='$rate_window_seconds'"
  echo "MORVIK_TEST_RATE_LOGIN='$rate_login'"
  echo "MORVIK_TEST_RATE_SIGNUP='$rate_signup'"
  echo "MORVIK_TEST_RATE_RESET='$rate_reset'"
} > "$env_file"

printf '%s\n' "$db_password" > "$dir/pwfile"
chmod 644 "$mail_log"
[ "$(id -u)" = 0 ] && chown postgres: "$dir/pwfile" "$mail_log"
run_pg "$pg_bin/initdb" -D "$dir/pg" -U morvik --pwfile="$dir/pwfile" -A scram-sha-256 >"$dir/initdb.log" 2>&1 \
  || { cat "$dir/initdb.log" >&2; die "initdb failed"; }
rm -f "$dir/pwfile"
run_pg "$pg_bin/pg_ctl" -D "$dir/pg" -l "$dir/postgres.log" -w -t 60 \
  -o "-c listen_addresses=127.0.0.1 -p $pg_port -k $dir -c fsync=off" start >/dev/null \
  || { cat "$dir/postgres.log" >&2; die "postgres did not start"; }
PGPASSWORD="$db_password" "$pg_bin/psql" -h 127.0.0.1 -p "$pg_port" -U morvik -d postgres \
  -q -c "CREATE DATABASE morvik_test" >/dev/null \
  || die "cannot create the test database"

(
  cd "$server_dir"
  PARSE_PORT="$parse_port" \
  PARSE_DATABASE_URI="postgres://morvik:$db_password@127.0.0.1:$pg_port/morvik_test" \
  PARSE_MASTER_KEY="$master_key" PARSE_MAIL_LOG="$mail_log" PARSE_LOGS_FOLDER="$dir/logs" \
  PARSE_FILES_DIR="$dir" \
  PARSE_LOCKOUT_THRESHOLD="$lockout_threshold" PARSE_LOCKOUT_MINUTES="$lockout_minutes" \
  PARSE_RATE_WINDOW_SECONDS="$rate_window_seconds" PARSE_RATE_LOGIN="$rate_login" \
  PARSE_RATE_SIGNUP="$rate_signup" PARSE_RATE_RESET="$rate_reset" \
  exec node server.js >"$dir/parse-server.log" 2>&1
) &
echo $! > "$dir/parse-server.pid"

url="http://127.0.0.1:$parse_port/parse/health"
for _ in $(seq 1 120); do
  if node -e "fetch('$url',{headers:{'X-Parse-Application-Id':'morvik'}}).then(r=>r.json()).then(j=>process.exit(j.status==='ok'?0:1)).catch(()=>process.exit(1))" 2>/dev/null; then
    printf 'backend: Parse Server up at http://127.0.0.1:%s/parse\n' "$parse_port" >&2
    exit 0
  fi
  if ! kill -0 "$(cat "$dir/parse-server.pid")" 2>/dev/null; then
    cat "$dir/parse-server.log" >&2
    die "parse-server exited"
  fi
  sleep 0.5
done
cat "$dir/parse-server.log" >&2
die "parse-server did not answer its health check in 60 s"
