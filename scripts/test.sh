#!/usr/bin/env bash
# Installs what is missing (what run.sh installs, the test backend and the
# test tools), builds, starts the test backend (PostgreSQL and Parse Server
# on loopback) and runs every test under ctest.
# A full run without --sanitize then builds the fuzz targets with clang in
# build-fuzz/ and runs each for a few seconds.
#   --sanitize   build and test with ASan + UBSan in build-sanitize/
#   extra arguments go to ctest (e.g. -R log)
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"

build_dir="$ROOT/build"
cmake_args=()
fuzz=1
if [ "${1:-}" = --sanitize ]; then
  shift
  build_dir="$ROOT/build-sanitize"
  cmake_args+=(-DSANITIZE=ON -DMORVIK_BUILD_BENCH=OFF)
  fuzz=
fi

prepare "${TEST_APT_PACKAGES[@]}"
build "$build_dir" "${cmake_args[@]}"

backend_env="$(mktemp)"
cleanup() {
  "$ROOT/scripts/backend/stop.sh" "$backend_env" || true
  rm -f "$backend_env"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
"$ROOT/scripts/backend/start.sh" "$backend_env"
# shellcheck disable=SC1090
source "$backend_env"
export MORVIK_TEST_PARSE_URL MORVIK_TEST_PARSE_MASTER_KEY MORVIK_TEST_MAIL_LOG MORVIK_TEST_FILES_DIR \
  MORVIK_TEST_LOCKOUT_THRESHOLD MORVIK_TEST_LOCKOUT_SECONDS MORVIK_TEST_RATE_WINDOW_SECONDS \
  MORVIK_TEST_RATE_LOGIN MORVIK_TEST_RATE_SIGNUP MORVIK_TEST_RATE_RESET

ctest --test-dir "$build_dir" --output-on-failure --parallel "${MORVIK_JOBS:-$(nproc)}" "$@"

# A fuzz target that no longer builds or crashes at once is found here.
if [ -n "$fuzz" ] && [ $# -eq 0 ] && command -v clang++ >/dev/null; then
  fuzz_dir="$ROOT/build-fuzz"
  configure "$fuzz_dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DMORVIK_FUZZ=ON -DMORVIK_BUILD_BENCH=OFF
  cmake --build "$fuzz_dir" --target fuzz_targets --parallel "${MORVIK_JOBS:-$(nproc)}" || die "the fuzz targets do not build"
  ctest --test-dir "$fuzz_dir" -L fuzz --output-on-failure --parallel "${MORVIK_JOBS:-$(nproc)}"
fi
