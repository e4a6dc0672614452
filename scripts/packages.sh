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

# run_tests DIR [ctest options...]: every test of the build in DIR; a run
# that finds no test fails.
run_tests() {
  ctest --test-dir "$1" --output-on-failure --no-tests=error "${@:2}"
}

# The cross builds for Linux (scripts/cross ARCH): Debian's cross compiler,
# qemu-user to run the tests, and the target's packages the tests link and
# load. Each entry: the package, then a file it installs.
# cross_needs ARCH: sets cross_needs (the entries) and cross_debian_arch, or
# stops for an unknown ARCH.
cross_needs() {
  local triple multiarch
  case "$1" in
    aarch64) triple=aarch64-linux-gnu cross_debian_arch=arm64 multiarch=aarch64-linux-gnu ;;
    armhf) triple=arm-linux-gnueabihf cross_debian_arch=armhf multiarch=arm-linux-gnueabihf ;;
    i386) triple=i686-linux-gnu cross_debian_arch=i386 multiarch=i386-linux-gnu ;;
    s390x) triple=s390x-linux-gnu cross_debian_arch=s390x multiarch=s390x-linux-gnu ;;
    riscv64) triple=riscv64-linux-gnu cross_debian_arch="" multiarch=riscv64-linux-gnu ;;
    *)
      echo "unknown architecture: $1 (one of aarch64, armhf, i386, s390x, riscv64)" >&2
      exit 2
      ;;
  esac
  local qemu=$1
  case "$1" in armhf) qemu=arm ;; esac
  cross_needs=(
    "g++-$triple /usr/bin/$triple-g++"
    "qemu-user /usr/bin/qemu-$qemu"
  )
  local lib=/usr/lib/$multiarch
  case "$1" in
    aarch64 | armhf | i386)
      cross_needs+=(
        "libgtest-dev:$cross_debian_arch $lib/libgtest.a"
        "libvterm-dev:$cross_debian_arch $lib/pkgconfig/vterm.pc"
        "libstdc++6:$cross_debian_arch $lib/libstdc++.so.6"
      )
      ;;
    # libc6:s390x cannot stand beside the build machine's newer libc6: the
    # programs run on the cross compiler's C library, and libvterm comes
    # unpacked into the build tree (see scripts/cross).
    s390x) cross_needs+=("libgtest-dev:s390x $lib/libgtest.a") ;;
    # No Debian 12 packages at all: GoogleTest is built from its sources.
    riscv64) cross_needs+=("libgtest-dev /usr/src/googletest/CMakeLists.txt") ;;
  esac
}

# ensure_cross_packages ARCH: like ensure_packages, for the cross build; a
# foreign architecture's packages need it added to dpkg's first.
ensure_cross_packages() {
  cross_needs "$1"
  local missing=() entry
  for entry in "${cross_needs[@]}"; do
    [ -e "${entry#* }" ] || missing+=("${entry%% *}")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local add_arch=""
  if [ -n "$cross_debian_arch" ] && ! dpkg --print-foreign-architectures 2>/dev/null | grep -qx "$cross_debian_arch"; then
    add_arch="dpkg --add-architecture $cross_debian_arch"
  fi
  install_missing " for the $1 build" "$add_arch" "${missing[@]}"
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

# build_web DIR: the page, in DIR/page, with xterm.js and the test's tools
# from npm exactly as the lock file has them.
build_web() {
  ensure_packages "${web_needs[@]}"
  npm ci --no-audit --no-fund --loglevel=error
  (
    # Debian's emscripten runs its JavaScript tools with this node, which may
    # not look in Debian's module folder for acorn.
    export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
    # Emscripten builds its system libraries into its cache on first use;
    # where the system's cache cannot be written, one inside the tree does.
    local emscripten_cache
    emscripten_cache=$(em-config CACHE 2>/dev/null || true)
    if [ -z "$emscripten_cache" ] || [ ! -w "$emscripten_cache" ]; then
      export EM_CACHE=$PWD/build-web-cache
    fi
    emcmake cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$1"
  )
}
