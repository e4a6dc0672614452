# 64-bit RISC-V Linux, with g++-riscv64-linux-gnu.
#
#   cmake -S . -B build-riscv64 -G Ninja --toolchain cmake/toolchains/riscv64.cmake
#   (scripts/cross riscv64 does this, and installs what is missing)
set(HANDICAP_TRIPLE riscv64-linux-gnu)
set(HANDICAP_MULTIARCH riscv64-linux-gnu)
set(HANDICAP_QEMU riscv64)
set(HANDICAP_PROCESSOR riscv64)
set(HANDICAP_DEBIAN_ARCH riscv64)
# Debian 12 has no riscv64 packages besides the cross compiler: GoogleTest
# is built from its sources (libgtest-dev), there is no libvterm, and the
# programs run on the cross compiler's own C library.
set(HANDICAP_GTEST_FROM_SOURCE ON)
set(HANDICAP_QEMU_ROOT /usr/riscv64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
