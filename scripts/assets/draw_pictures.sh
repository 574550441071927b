#!/usr/bin/env bash
# Builds draw_pictures.cpp with the Qt of the system and draws the
# application's pictures into assets/images/ and the desktop icon into
# assets/icons/hicolor/. Run it after changing the drawing; commit the output.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
# shellcheck disable=SC2046
g++ -std=c++20 -O2 -fPIC "$root/scripts/assets/draw_pictures.cpp" -o "$tmp/draw_pictures" \
  $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$tmp/draw_pictures" "$root/assets/images" "$root/assets/icons/hicolor"
