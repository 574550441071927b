#!/usr/bin/env bash
# Stops what start.sh started and removes its folder. Safe to run twice.
set -u
env_file="${1:?usage: stop.sh <env-file>}"
[ -s "$env_file" ] || exit 0
# shellcheck disable=SC1090
source "$env_file"
dir="${MORVIK_BACKEND_DIR:-}"
[ -n "$dir" ] && [ -d "$dir" ] || exit 0
case "$dir" in /tmp/morvik-backend.*) ;; *) echo "stop.sh: refusing to touch $dir" >&2; exit 1 ;; esac

if [ -f "$dir/parse-server.pid" ]; then
  pid="$(cat "$dir/parse-server.pid")"
  kill "$pid" 2>/dev/null
  for _ in $(seq 1 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
  kill -9 "$pid" 2>/dev/null
fi
if [ -d "$dir/pg" ]; then
  if [ "$(id -u)" = 0 ]; then
    runuser -u postgres -- /usr/lib/postgresql/15/bin/pg_ctl -D "$dir/pg" -m fast -w stop >/dev/null 2>&1
  else
    /usr/lib/postgresql/15/bin/pg_ctl -D "$dir/pg" -m fast -w stop >/dev/null 2>&1
  fi
fi
rm -rf "$dir"
exit 0
