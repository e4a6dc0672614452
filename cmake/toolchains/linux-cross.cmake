# What every Linux cross build shares: Debian's cross compiler for a target
# triple, the target's libraries, and qemu-user to run what is built.
#
# Each cmake/toolchains/ARCH.cmake sets, then includes this file:
#   HANDICAP_TRIPLE       the compiler's prefix (arm-linux-gnueabihf)
#   HANDICAP_MULTIARCH    the multiarch folder of the target's Debian packages
#                         (arm-linux-gnueabihf; i386-linux-gnu for i686)
#   HANDICAP_QEMU         qemu-user's name for the processor (arm)
#   HANDICAP_PROCESSOR    CMAKE_SYSTEM_PROCESSOR
#   HANDICAP_DEBIAN_ARCH  Debian's name for the architecture (armhf), for
#                         the scripts alone
# and where the target's C library is no multiarch package here:
#   HANDICAP_QEMU_ROOT  the cross compiler's tree, which qemu runs the
#                       programs on (-L), unless a target root is given
#   HANDICAP_GTEST_FROM_SOURCE  ON where GoogleTest has no package either
#
# Those files are the one statement of each architecture's facts: the
# scripts read their set() lines (toolchain_fact in scripts/packages.sh), so
# each stays a list of set() lines of one value each.
#
# The program alone (-DBUILD_TESTING=OFF) needs the compiler only. The tests
# need GoogleTest and libvterm for the target: from the multiarch packages in
# /usr/lib/MULTIARCH, or from a target root given as HANDICAP_TARGET_ROOT
# (scripts/cross makes one where the packages cannot be installed).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${HANDICAP_PROCESSOR})
set(CMAKE_LIBRARY_ARCHITECTURE ${HANDICAP_MULTIARCH})

set(CMAKE_C_COMPILER ${HANDICAP_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${HANDICAP_TRIPLE}-g++)

# The compiler links against its own copy of the C library in
# /usr/TRIPLE; the target's other libraries are found in
# /usr/lib/MULTIARCH because of the library architecture above, or in the
# target root, and nothing of the build machine's own architecture is
# looked at.
set(HANDICAP_TARGET_ROOT "" CACHE PATH
  "A folder laid out as the target's /, searched for its libraries and given to qemu (-L)")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES HANDICAP_TARGET_ROOT)
if(HANDICAP_TARGET_ROOT)
  list(APPEND CMAKE_PREFIX_PATH ${HANDICAP_TARGET_ROOT}/usr)
endif()

# The emulator runs every test, and the test discovery at build time. Where
# the target's C library is installed as a multiarch package (aarch64,
# armhf, i386) the programs load it from its usual place, as on such a
# machine (on aarch64 the cross compiler's older copy, taken with qemu's -L,
# was seen to leave a forked child spinning under qemu 7.2). Where it is not
# (HANDICAP_QEMU_ROOT set), qemu looks up the program's absolute paths under
# that root first.
find_program(HANDICAP_QEMU_PROGRAM NAMES qemu-${HANDICAP_QEMU} qemu-${HANDICAP_QEMU}-static)
if(NOT HANDICAP_QEMU_PROGRAM)
  set(HANDICAP_QEMU_PROGRAM qemu-${HANDICAP_QEMU})
endif()
if(HANDICAP_TARGET_ROOT)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${HANDICAP_QEMU_PROGRAM} -L ${HANDICAP_TARGET_ROOT})
elseif(HANDICAP_QEMU_ROOT)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${HANDICAP_QEMU_PROGRAM} -L ${HANDICAP_QEMU_ROOT})
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${HANDICAP_QEMU_PROGRAM})
endif()

# pkg-config reads the target's .pc files only (libvterm-dev:ARCH).
if(HANDICAP_TARGET_ROOT)
  set(ENV{PKG_CONFIG_LIBDIR} ${HANDICAP_TARGET_ROOT}/usr/lib/${HANDICAP_MULTIARCH}/pkgconfig)
  set(ENV{PKG_CONFIG_SYSROOT_DIR} ${HANDICAP_TARGET_ROOT})
else()
  set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${HANDICAP_MULTIARCH}/pkgconfig:/usr/share/pkgconfig)
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
