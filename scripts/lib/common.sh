# Shared by run.sh, test.sh and bench.sh: install what is missing, build.
# Sourced, not run.

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
DEPS_DIR="$ROOT/.deps"
ICON_FONT_VERSION="2.47.0"
ICON_FONT="$DEPS_DIR/tabler-icons-$ICON_FONT_VERSION/tabler-icons.ttf"

APT_PACKAGES=(
  build-essential cmake ninja-build pkg-config git ca-certificates
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-svg-dev libqt6svg6
  qt6-multimedia-dev
  # Qt Multimedia plays through GStreamer: the pipeline and output, MP4 and MP3 (good), AAC (libav).
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  qcoro-qt6-dev libboost-json1.81-dev libical-dev uuid-dev libsqlite3-dev libbenchmark-dev libqrencode-dev
  postgresql-15 nodejs npm dbus
  taskwarrior
  appstream
  fonts-noto-cjk fonts-noto-color-emoji
)

# Only for scripts/test.sh: clang and its libFuzzer (a recommended package,
# which the install leaves out unless named) build the fuzz targets.
TEST_APT_PACKAGES=(clang libclang-rt-14-dev)

log() { printf '== %s\n' "$*" >&2; }
die() { printf 'error: %s\n' "$*" >&2; exit 1; }

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; elif command -v sudo >/dev/null; then sudo "$@"; else
    die "need root to run: $*"; fi
}

# install_packages [package...]: the named packages, or APT_PACKAGES.
install_packages() {
  local wanted=("$@") missing=()
  [ ${#wanted[@]} -gt 0 ] || wanted=("${APT_PACKAGES[@]}")
  for p in "${wanted[@]}"; do
    # node and npm may come from elsewhere than Debian's packages.
    if [ "$p" = nodejs ] && command -v node >/dev/null; then continue; fi
    if [ "$p" = npm ] && command -v npm >/dev/null; then continue; fi
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    log "installing: ${missing[*]}"
    as_root apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

fetch_icon_font() {
  [ -f "$ICON_FONT" ] && return 0
  log "fetching @tabler/icons-webfont@$ICON_FONT_VERSION"
  local tmp
  tmp="$(mktemp -d)"
  (cd "$tmp" && npm pack --silent "@tabler/icons-webfont@$ICON_FONT_VERSION" >/dev/null) \
    || { rm -rf "$tmp"; die "could not fetch the icon font from the npm registry"; }
  tar -xzf "$tmp"/tabler-icons-webfont-*.tgz -C "$tmp" package/fonts/tabler-icons.ttf \
    || { rm -rf "$tmp"; die "the icon font package has no fonts/tabler-icons.ttf"; }
  mkdir -p "$(dirname "$ICON_FONT")"
  mv "$tmp/package/fonts/tabler-icons.ttf" "$ICON_FONT"
  rm -rf "$tmp"
}

# configure <build-dir> [cmake options...]
configure() {
  local dir="$1"; shift
  cmake -S "$ROOT" -B "$dir" -G Ninja -DMORVIK_ICON_FONT="$ICON_FONT" "$@" >/dev/null \
    || die "cmake configure failed"
}

# build <build-dir> [cmake options...]
build() {
  configure "$@"
  cmake --build "$1" --parallel "${MORVIK_JOBS:-$(nproc)}" || die "build failed"
}

prepare() {
  install_packages
  fetch_icon_font
}
