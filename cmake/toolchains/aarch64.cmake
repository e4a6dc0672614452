# 64-bit ARM Linux (Debian's arm64), with g++-aarch64-linux-gnu.
#
#   cmake -S . -B build-aarch64 -G Ninja --toolchain cmake/toolchains/aarch64.cmake
#   (scripts/cross aarch64 does this, and installs what is missing)
set(HANDICAP_TRIPLE aarch64-linux-gnu)
set(HANDICAP_MULTIARCH aarch64-linux-gnu)
set(HANDICAP_QEMU aarch64)
set(HANDICAP_PROCESSOR aarch64)
set(HANDICAP_DEBIAN_ARCH arm64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
