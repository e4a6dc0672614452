# Cross-building for aarch64 Linux on Debian: the compiler from
# g++-aarch64-linux-gnu, GoogleTest and libvterm from the arm64 multiarch
# packages (libgtest-dev:arm64, libvterm-dev:arm64, libstdc++6:arm64), and the
# tests run under qemu-user.
#
#   cmake -S . -B build-aarch64 -G Ninja --toolchain cmake/aarch64-linux-gnu.cmake
#   cmake --build build-aarch64 && ctest --test-dir build-aarch64
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The compiler links against its own copy of the C library in
# /usr/aarch64-linux-gnu; GoogleTest and libvterm are found in
# /usr/lib/aarch64-linux-gnu because of the library architecture above, and
# nothing of the build machine's own architecture is looked at.

# The emulator runs every test, and the test discovery at build time. The
# programs load the arm64 multiarch libraries (libc6:arm64, libstdc++6:arm64)
# from their usual places, as on an arm64 machine. qemu's -L with the cross
# compiler's tree would load its older C library instead, whose fork leaves
# the child spinning under qemu 7.2, and the death tests and the session
# test all fork.
find_program(QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static)
if(NOT QEMU_AARCH64)
  set(QEMU_AARCH64 qemu-aarch64)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_AARCH64})

# pkg-config reads the arm64 .pc files only (libvterm-dev:arm64).
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
