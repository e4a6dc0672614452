# Sourced by the other scripts: makes sure the Debian packages the build needs
# are there, installing them when run as root, or stops naming what is missing.

# Package -> a file or command that shows it is installed.
# What building the program needs; ensure_packages always checks these.
program_needs=(
  "cmake:command:cmake"
  "g++:command:g++"
  "ninja-build:command:ninja"
)
# What the tests need on top: pass "${test_needs[@]}" to ensure_packages.
test_needs=(
  "pkg-config:command:pkg-config"
  "libgtest-dev:file:/usr/include/gtest/gtest.h"
  "libvterm-dev:file:/usr/include/vterm.h"
)

# ensure_packages [package:command|file:probe ...]
# Checks program_needs and the entries given.
ensure_packages() {
  local missing=() entry package kind probe
  for entry in "${program_needs[@]}" "$@"; do
    IFS=: read -r package kind probe <<<"$entry"
    case "$kind" in
      command) command -v "$probe" >/dev/null 2>&1 || missing+=("$package") ;;
      file) [ -e "$probe" ] || missing+=("$package") ;;
    esac
  done
  install_missing "" "" "${missing[@]}"
}

# install_missing FOR PREPARE PACKAGE...: installs the packages when run as
# root with apt-get at hand, after the command PREPARE (if not empty);
# otherwise stops with the command that would, FOR saying what they are for.
install_missing() {
  local for=$1 prepare=$2
  shift 2
  [ $# -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "Installing $* ..." >&2
    { [ -z "$prepare" ] || $prepare; } &&
      apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@" >&2 || {
      echo "Could not install: $*" >&2
      exit 1
    }
  else
    echo "Missing Debian packages$for: $*" >&2
    echo "Install them with:  ${prepare:+sudo $prepare && }sudo apt-get update && sudo apt-get install $*" >&2
    exit 1
  fi
}

# configure_build DIR [cmake options...]
configure_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
}

# The cross build for aarch64 Linux (scripts/cross-aarch64): Debian's cross
# compiler, qemu-user to run the tests, and the arm64 multiarch packages the
# tests link and load. Each entry: the package, then a file it installs.
handicap_aarch64_needs=(
  "g++-aarch64-linux-gnu /usr/bin/aarch64-linux-gnu-g++"
  "qemu-user /usr/bin/qemu-aarch64"
  "libgtest-dev:arm64 /usr/lib/aarch64-linux-gnu/libgtest.a"
  "libvterm-dev:arm64 /usr/lib/aarch64-linux-gnu/pkgconfig/vterm.pc"
  "libstdc++6:arm64 /usr/lib/aarch64-linux-gnu/libstdc++.so.6"
)

# Like ensure_packages, for the cross build; the arm64 packages need arm64
# added to dpkg's architectures first.
ensure_aarch64_packages() {
  local missing=() entry
  for entry in "${handicap_aarch64_needs[@]}"; do
    [ -e "${entry#* }" ] || missing+=("${entry%% *}")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local add_arch=""
  dpkg --print-foreign-architectures 2>/dev/null | grep -qx arm64 || add_arch="dpkg --add-architecture arm64"
  install_missing " for the aarch64 build" "$add_arch" "${missing[@]}"
}

# The page (scripts/web): emscripten for the program, node and npm for
# xterm.js and the test's tools; the browser test adds chromium.
web_needs=(
  "emscripten:command:emcc"
  "nodejs:command:node"
  "npm:command:npm"
)
web_test_needs=(
  "chromium:command:chromium"
)

# The page's JavaScript tools (playwright-core) need Node 20 or later.
ensure_node_20() {
  local major
  major=$(node -p 'process.versions.node.split(".")[0]')
  if [ "$major" -lt 20 ]; then
    echo "The page's tools need Node.js 20 or later; this node is $(node --version)." >&2
    exit 1
  fi
}
