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
# Node.js runs the page's file server and its test (PageServer).
test_needs=(
  "pkg-config:command:pkg-config"
  "libgtest-dev:file:/usr/include/gtest/gtest.h"
  "libvterm-dev:file:/usr/include/vterm.h"
  "nodejs:command:node"
)
# What scripts/check-package needs on top of the tests' (the release too).
package_check_needs=(
  "mandoc:command:mandoc"
  "groff-base:command:groff"
  "lintian:command:lintian"
  "dpkg-dev:command:dpkg-shlibdeps"
  "file:command:file"
  "man-db:command:man"
  "git:command:git"
)

# ensure_packages [PACKAGE:command|file:PROBE ...]: checks program_needs and
# the entries given, each a package (PACKAGE:ARCH for another architecture's)
# and the command or file that shows it is installed.
ensure_packages() {
  local missing=() foreign=() entry package kind probe arch
  for entry in "${program_needs[@]}" "$@"; do
    probe=${entry##*:}
    entry=${entry%:*}
    kind=${entry##*:}
    package=${entry%:*}
    case "$kind" in
      command) command -v "$probe" >/dev/null 2>&1 && continue ;;
      file) [ -e "$probe" ] && continue ;;
    esac
    # Two entries may name one package by different probes.
    [[ " ${missing[*]} " == *" $package "* ]] && continue
    missing+=("$package")
    # Another architecture's packages need it added to dpkg's first.
    if [[ $package == *:* ]]; then
      arch=${package#*:}
      # Read whole first: grep -q stops at its match, and pipefail would count
      # dpkg cut off by that as a failure.
      if ! grep -qx "$arch" <<<"$(dpkg --print-foreign-architectures 2>/dev/null)" &&
        [[ " ${foreign[*]} " != *" $arch "* ]]; then
        foreign+=("$arch")
      fi
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "Installing ${missing[*]} ..." >&2
    # Another install running at the same time holds apt's locks: one of
    # these scripts (several run side by side) is waited for on a lock of
    # our own, since apt-get update gives up at once on its lists' lock; the
    # system's own updates, on dpkg's lock.
    local wait_for_lock=(-o DPkg::Lock::Timeout=600)
    (
      flock -w 600 9 || echo "Another of these scripts has been installing for 10 minutes; trying anyway" >&2
      for arch in "${foreign[@]}"; do
        dpkg --add-architecture "$arch" || { echo "Could not add the architecture $arch" >&2; exit 1; }
      done
      apt-get "${wait_for_lock[@]}" update -qq &&
        DEBIAN_FRONTEND=noninteractive apt-get "${wait_for_lock[@]}" install -y -qq "${missing[@]}" >&2 || {
        echo "Could not install: ${missing[*]}" >&2
        exit 1
      }
    ) 9>/var/lock/handicap-packages.lock || exit 1
  else
    local commands=""
    for arch in "${foreign[@]}"; do
      commands+="sudo dpkg --add-architecture $arch && "
    done
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Install them with:  ${commands}sudo apt-get update && sudo apt-get install ${missing[*]}" >&2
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
# load. Each architecture's facts are those its toolchain file sets.

# toolchain_fact ARCH NAME: what cmake/toolchains/ARCH.cmake sets
# HANDICAP_NAME to, or nothing.
toolchain_fact() {
  [ -f "cmake/toolchains/$1.cmake" ] || return 0
  sed -n "s/^set(HANDICAP_$2 \(.*\))\$/\1/p" "cmake/toolchains/$1.cmake"
}

# toolchain_for DEBIAN_ARCH: the ARCH of the toolchain file that builds for
# the Debian architecture DEBIAN_ARCH, or nothing.
toolchain_for() {
  local file
  for file in cmake/toolchains/*.cmake; do
    if grep -qx "set(HANDICAP_DEBIAN_ARCH $1)" "$file"; then
      file=${file##*/}
      echo "${file%.cmake}"
      return
    fi
  done
}

# cross_architectures: the ARCH of every Linux cross build, one per line.
cross_architectures() {
  grep -l '^set(HANDICAP_TRIPLE ' cmake/toolchains/*.cmake | sed 's|.*/||; s|\.cmake$||'
}

# runs_on_target_root ARCH: whether the cross build for ARCH runs its tests
# on a target root that scripts/cross makes (the cross compiler's C library
# and the target's libvterm unpacked), its C library being no package that
# can be installed here while its other packages are.
runs_on_target_root() {
  [ -n "$(toolchain_fact "$1" QEMU_ROOT)" ] && [ -z "$(toolchain_fact "$1" GTEST_FROM_SOURCE)" ]
}

# cross_needs ARCH: sets cross_needs to the entries of ensure_packages that
# the cross build for ARCH needs, or stops for an unknown ARCH.
cross_needs() {
  local triple
  triple=$(toolchain_fact "$1" TRIPLE)
  if [ -z "$triple" ]; then
    echo "unknown architecture: $1 (one of $(cross_architectures | paste -sd ' '))" >&2
    exit 2
  fi
  local debian_arch lib
  debian_arch=$(toolchain_fact "$1" DEBIAN_ARCH)
  lib=/usr/lib/$(toolchain_fact "$1" MULTIARCH)
  cross_needs=(
    "g++-$triple:file:/usr/bin/$triple-g++"
    "qemu-user:file:/usr/bin/qemu-$(toolchain_fact "$1" QEMU)"
  )
  if [ -n "$(toolchain_fact "$1" GTEST_FROM_SOURCE)" ]; then
    # No Debian 12 packages at all: GoogleTest is built from its sources.
    cross_needs+=("libgtest-dev:file:/usr/src/googletest/CMakeLists.txt")
  elif runs_on_target_root "$1"; then
    # The target's C library cannot stand beside the build machine's newer
    # one: the programs run on the cross compiler's, and libvterm comes
    # unpacked into the build tree (see scripts/cross).
    cross_needs+=("libgtest-dev:$debian_arch:file:$lib/libgtest.a")
  else
    cross_needs+=(
      "libgtest-dev:$debian_arch:file:$lib/libgtest.a"
      "libvterm-dev:$debian_arch:file:$lib/pkgconfig/vterm.pc"
      "libstdc++6:$debian_arch:file:$lib/libstdc++.so.6"
    )
  fi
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

# build_web DIR [--with-test-tools]: the page, in DIR/page, with xterm.js
# from npm exactly as the lock file has it; the browser test's tools
# (playwright-core, the lock file's devDependencies) only when asked.
build_web() {
  ensure_packages "${web_needs[@]}"
  local omit=(--omit=dev)
  [ "${2:-}" = --with-test-tools ] && omit=()
  npm ci "${omit[@]}" --no-audit --no-fund --loglevel=error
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

# The page in the other engines (scripts/check-engines): WebKitGTK's
# WebDriver and MiniBrowser, and Firefox ESR, under Xvfb.
engines_test_needs=(
  "xvfb:command:xvfb-run"
  "webkit2gtk-driver:command:WebKitWebDriver"
  "firefox-esr:command:firefox-esr"
)

# The screen reader test (scripts/check-screen-reader): Orca in a desktop of
# its own, speaking through speech-dispatcher and espeak-ng to files, the
# keys typed with xdotool; the page in chromium, the program in
# xfce4-terminal.
screen_reader_needs=(
  "xvfb:command:Xvfb"
  "x11-utils:command:xdpyinfo"
  "openbox:command:openbox"
  "dbus-x11:command:dbus-launch"
  "libglib2.0-bin:command:gsettings"
  "at-spi2-core:file:/usr/libexec/at-spi-bus-launcher"
  "orca:command:orca"
  "python3-pyatspi:file:/usr/lib/python3/dist-packages/pyatspi/__init__.py"
  "speech-dispatcher:command:speech-dispatcher"
  "espeak-ng:command:espeak-ng"
  "xdotool:command:xdotool"
  "chromium:command:chromium"
  "xfce4-terminal:command:xfce4-terminal"
)
