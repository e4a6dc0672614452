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
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "Installing ${missing[*]} ..." >&2
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >&2 || {
      echo "Could not install: ${missing[*]}" >&2
      exit 1
    }
  else
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Install them with:  sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
}

# configure_build DIR [cmake options...]
configure_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
}
