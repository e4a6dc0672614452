# 32-bit ARM Linux with hardware floating point (Debian's armhf), with g++-arm-linux-gnueabihf.
#
#   cmake -S . -B build-armhf -G Ninja --toolchain cmake/toolchains/armhf.cmake
#   (scripts/cross armhf does this, and installs what is missing)
set(HANDICAP_TRIPLE arm-linux-gnueabihf)
set(HANDICAP_MULTIARCH arm-linux-gnueabihf)
set(HANDICAP_QEMU arm)
set(HANDICAP_PROCESSOR armv7)
set(HANDICAP_DEBIAN_ARCH armhf)
# GCC tells of every argument whose passing changed in GCC 7.1; the whole
# program is built by one compiler, so there is nothing to act on.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
