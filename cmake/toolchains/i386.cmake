# 32-bit x86 Linux (Debian's i386), with g++-i686-linux-gnu; its long double is the x87 format.
#
#   cmake -S . -B build-i386 -G Ninja --toolchain cmake/toolchains/i386.cmake
#   (scripts/cross i386 does this, and installs what is missing)
set(HANDICAP_TRIPLE i686-linux-gnu)
set(HANDICAP_MULTIARCH i386-linux-gnu)
set(HANDICAP_QEMU i386)
set(HANDICAP_PROCESSOR i686)
set(HANDICAP_DEBIAN_ARCH i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
