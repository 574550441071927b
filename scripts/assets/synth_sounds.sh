#!/usr/bin/env bash
# Builds synth_sounds.cpp and synthesises the application's sounds: the
# focus timer's background loops into assets/sounds/audio-ios/ (AAC in
# .m4a, the format the sound server serves) and the reminder sounds into
# assets/sounds/ (MP3). Run it after changing the synthesis; commit the
# output. Needs ffmpeg (Debian's package) for the compression only.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=../lib/common.sh
source "$root/scripts/lib/common.sh"
install_packages ffmpeg g++

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/loops" "$tmp/reminders" "$root/assets/sounds/audio-ios"
g++ -std=c++20 -O2 "$root/scripts/assets/synth_sounds.cpp" -o "$tmp/synth_sounds"
"$tmp/synth_sounds" "$tmp/loops" "$tmp/reminders"

# Plain, reproducible files: no tags, no encoder name, no time stamps.
quiet=(-hide_banner -loglevel error -y)
plain=(-map_metadata -1 -fflags +bitexact -flags:a +bitexact)
for wav in "$tmp"/loops/*.wav; do
  name="$(basename "$wav" .wav)"
  ffmpeg "${quiet[@]}" -i "$wav" "${plain[@]}" -c:a aac -b:a 48k -ac 1 -movflags +faststart \
    "$root/assets/sounds/audio-ios/$name.m4a"
done
for wav in "$tmp"/reminders/*.wav; do
  name="$(basename "$wav" .wav)"
  ffmpeg "${quiet[@]}" -i "$wav" "${plain[@]}" -c:a libmp3lame -b:a 64k -ac 1 -id3v2_version 0 -write_xing 0 \
    "$root/assets/sounds/$name.mp3"
done
du -sh "$root/assets/sounds"
