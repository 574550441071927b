#!/usr/bin/env bash
# Installs what building and running need, builds and starts the
# application. Local-only unless a backend address is configured
# (MORVIK_BACKEND_URL or config.json).
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"

prepare
# Only the program (the host builds the library and the audio module beside
# it): the tests and the benchmarks are test.sh's and bench.sh's to build,
# with the packages those add.
configure "$ROOT/build"
cmake --build "$ROOT/build" --target morvik --parallel "${MORVIK_JOBS:-$(nproc)}" || die "build failed"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  die "no display: start this from a desktop session (DISPLAY or WAYLAND_DISPLAY is unset)"
fi
exec "$ROOT/build/bin/morvik" "$@"
