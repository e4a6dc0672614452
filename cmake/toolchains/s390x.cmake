# Big-endian 64-bit Linux on IBM Z (Debian's s390x), with g++-s390x-linux-gnu.
#
#   cmake -S . -B build-s390x -G Ninja --toolchain cmake/toolchains/s390x.cmake
#   (scripts/cross s390x does this, and installs what is missing)
set(HANDICAP_TRIPLE s390x-linux-gnu)
set(HANDICAP_MULTIARCH s390x-linux-gnu)
set(HANDICAP_QEMU s390x)
set(HANDICAP_PROCESSOR s390x)
set(HANDICAP_DEBIAN_ARCH s390x)
# libc6:s390x cannot be installed beside a newer libc6 of the build machine,
# so the programs run on the cross compiler's own C library; scripts/cross
# gives HANDICAP_TARGET_ROOT with it, libvterm and a big-endian locale.
set(HANDICAP_QEMU_ROOT /usr/s390x-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
