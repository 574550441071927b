# Shared by run.sh, test.sh and bench.sh: install what is missing, build.
# Sourced, not run.

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
DEPS_DIR="$ROOT/.deps"
ICON_FONT_VERSION="2.47.0"
ICON_FONT="$DEPS_DIR/tabler-icons-$ICON_FONT_VERSION/tabler-icons.ttf"
ICON_FONT_TARBALL_SHA256="9f5ce99335dcaa0573659ea9775bee9673b3204733060395c77d228c3e83a9ad"

# What building and running the program need, and all that run.sh installs.
APT_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  # The icon font comes from the npm registry over https.
  curl ca-certificates
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-svg-dev libqt6svg6
  qt6-multimedia-dev
  # Qt Multimedia plays through GStreamer: the pipeline and output, MP4 and MP3 (good), AAC (libav).
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  qcoro-qt6-dev libboost-json1.81-dev libical-dev uuid-dev libsqlite3-dev libqrencode-dev
  # Reminders are desktop notifications on the session bus.
  dbus
  fonts-noto-cjk fonts-noto-color-emoji
)

# What scripts/test.sh adds: the test backend (PostgreSQL, and Node.js with
# npm for Parse Server), the AppStream checker of the install test, Google
# Benchmark so that the benchmarks keep building, and clang with its
# libFuzzer (a recommended package, which the install leaves out unless
# named) for the fuzz targets.
TEST_APT_PACKAGES=(postgresql-15 nodejs npm appstream libbenchmark-dev clang libclang-rt-14-dev)

# What scripts/bench.sh adds: Google Benchmark, and Taskwarrior for the
# comparison with it.
BENCH_APT_PACKAGES=(libbenchmark-dev taskwarrior)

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

# The icon font's package, checked against the SHA-256 of the tarball this
# project was made with (the registry's own integrity field is SHA-512).
# npm_config_registry, as npm reads it, points at a mirror.
fetch_icon_font() {
  [ -f "$ICON_FONT" ] && return 0
  local registry="${npm_config_registry:-https://registry.npmjs.org/}"
  local url="${registry%/}/@tabler/icons-webfont/-/icons-webfont-$ICON_FONT_VERSION.tgz"
  log "fetching $url"
  mkdir -p "$DEPS_DIR"
  local tmp sum
  tmp="$(mktemp -d "$DEPS_DIR/fetch.XXXXXX")"
  curl -fsSL --retry 3 -o "$tmp/package.tgz" "$url" \
    || { rm -rf "$tmp"; die "could not fetch the icon font from $url"; }
  sum="$(sha256sum "$tmp/package.tgz" | cut -d' ' -f1)"
  if [ "$sum" != "$ICON_FONT_TARBALL_SHA256" ]; then
    rm -rf "$tmp"
    die "the icon font package from $url is not the one expected: its SHA-256 is $sum, not $ICON_FONT_TARBALL_SHA256"
  fi
  tar -xzf "$tmp/package.tgz" -C "$tmp" package/fonts/tabler-icons.ttf \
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

# prepare [package...]: installs APT_PACKAGES and the named packages, and
# fetches the icon font.
prepare() {
  install_packages "${APT_PACKAGES[@]}" "$@"
  fetch_icon_font
}
