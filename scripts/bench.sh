#!/usr/bin/env bash
# Builds in release mode and runs every benchmark program under build-bench/bench/.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"

prepare "${BENCH_APT_PACKAGES[@]}"
build "$ROOT/build-bench" -DCMAKE_BUILD_TYPE=Release -DMORVIK_BUILD_TESTS=OFF
shopt -s nullglob
programs=("$ROOT"/build-bench/bench/*)
[ ${#programs[@]} -gt 0 ] || { log "no benchmarks yet"; exit 0; }
# Every figure again at the end, the comparisons side by side.
figures="$(mktemp)"
trap 'rm -f "$figures"' EXIT
for program in "${programs[@]}"; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  log "$(basename "$program")"
  "$program" | tee -a "$figures"
done
log "figures"
grep '^bench ' "$figures" | grep ', ratio ' || true
grep '^bench ' "$figures" | grep -v ', ratio ' || true
