#!/usr/bin/env bash
# install_test.sh <cmake> <build dir> <appstreamcli>
set -euo pipefail
cmake="$1" build="$2" appstreamcli="$3"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
prefix="$root/usr"
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$appstreamcli" ] || fail "appstreamcli is missing (Debian's package appstream, which scripts/test.sh installs)"

"$cmake" --install "$build" --prefix "$prefix" >"$root/install.log" || { cat "$root/install.log"; fail "cmake --install"; }

# The pieces, where a desktop looks for them.
[ -L "$prefix/bin/morvik" ] || fail "no link bin/morvik"
host="$(readlink -f "$prefix/bin/morvik")"
[ -x "$host" ] || fail "the link bin/morvik leads nowhere"
[ -f "$(dirname "$host")/libapp.so" ] || fail "libapp.so is not beside the host"
[ -f "$(dirname "$host")/morvik-audio.so" ] || fail "the audio module is not beside libapp.so"
# Qt Multimedia comes in with the module at the first sound, never at start.
needed="$(readelf -d "$(dirname "$host")/libapp.so" | grep NEEDED)"
if grep -q 'Multimedia' <<<"$needed"; then fail "libapp.so links Qt Multimedia"; fi
# Linked as usual, so packaging tools see what the library needs.
for lib in libsqlite3 libical libqrencode; do
  grep -q "\[$lib\.so" <<<"$needed" || fail "libapp.so does not name $lib as NEEDED"
done
case "$(readlink "$prefix/bin/morvik")" in /*) fail "bin/morvik is an absolute link: the tree cannot move";; esac
desktop="$prefix/share/applications/morvik.desktop"
[ -f "$desktop" ] || fail "no morvik.desktop"
grep -qx 'Exec=morvik' "$desktop" || fail "the desktop entry does not start morvik"
grep -qx 'Icon=morvik' "$desktop" || fail "the desktop entry names another icon"
for size in 48 64 128 256 512; do
  [ -f "$prefix/share/icons/hicolor/${size}x${size}/apps/morvik.png" ] || fail "no ${size}x${size} icon"
done
metainfo="$prefix/share/metainfo/app.morvik.Morvik.metainfo.xml"
[ -f "$metainfo" ] || fail "no AppStream metainfo"
"$appstreamcli" validate --no-net "$metainfo" || fail "appstreamcli validate refuses the metainfo"
grep -q '<launchable type="desktop-id">morvik.desktop</launchable>' "$metainfo" || fail "metainfo launches another entry"

# The installed program starts (through its link, from another folder) and
# shows its first frame, with data folders of its own.
home="$root/home"
mkdir -p "$home"
out="$(cd / && env -i PATH="$prefix/bin:/usr/bin:/bin" HOME="$home" \
  XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
  XDG_RUNTIME_DIR="$root" DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/morvik-install-test" \
  QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.qpa.*=false' \
  MORVIK_EXIT_AFTER_FIRST_FRAME=1 MORVIK_IDLE_MS=200 timeout 60 morvik 2>"$root/stderr")" \
  || { cat "$root/stderr" >&2; fail "the installed program exited with an error"; }
echo "$out"
grep -q 'morvik first frame' <<<"$out" || { cat "$root/stderr" >&2; fail "the installed program showed no frame"; }
echo "installed tree OK"
