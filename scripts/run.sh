#!/usr/bin/env bash
# Installs what is missing, builds and starts the application. Local-only
# unless a backend address is configured (MORVIK_BACKEND_URL or config.json).
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"

prepare
build "$ROOT/build"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  die "no display: start this from a desktop session (DISPLAY or WAYLAND_DISPLAY is unset)"
fi
exec "$ROOT/build/bin/morvik" "$@"
