# Sourced by scripts/release and scripts/check-package: what both read, build
# and stop on alike (the version, the dates, Debian's build flags).

# fail MESSAGE...: stops the script, its name first.
fail() {
  echo "${0##*/}: $*" >&2
  exit 1
}

# project_version: the version given to project() in CMakeLists.txt, which
# the build, the packages and the manual page all take.
project_version() {
  local version
  version=$(sed -n 's/^project(handicap VERSION \([^ ]*\)$/\1/p' CMakeLists.txt)
  [ -n "$version" ] || fail "no project version in CMakeLists.txt"
  echo "$version"
}

# Every date the build writes (the package's changelog, the manual page, the
# archives' file times) is that of SOURCE_DATE_EPOCH: unless it is set, the
# time of the commit checked out, or, in a tree unpacked from the source
# archive (no history), the time its files bear, which is the commit's.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || stat -c %Y CMakeLists.txt)
fi
export SOURCE_DATE_EPOCH
# Every hardening of dpkg-buildflags, immediate binding (bindnow) included,
# which lintian asks for.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all

# debian_flags ARCH: sets debian_cxxflags and debian_ldflags to the flags
# dpkg-buildflags gives for a build for the Debian architecture ARCH.
debian_flags() {
  debian_cxxflags="$(DEB_HOST_ARCH=$1 dpkg-buildflags --get CPPFLAGS) $(DEB_HOST_ARCH=$1 dpkg-buildflags --get CXXFLAGS)"
  debian_ldflags=$(DEB_HOST_ARCH=$1 dpkg-buildflags --get LDFLAGS)
}
