# This machine, built with clang 14 and LLVM's C++ library (libc++), the one
# macOS and FreeBSD ship, in place of GCC's: a missing standard include that
# libstdc++ happens to bring in stops this build. Debian: clang-14,
# libc++-14-dev, libc++abi-14-dev; GoogleTest is built from its sources
# (libgtest-dev), since Debian's is built against libstdc++.
#
#   cmake -S . -B build-libcxx -G Ninja --toolchain cmake/toolchains/clang-libcxx.cmake
#   (scripts/check-libcxx does this, installs what is missing, and runs every test)
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_CXX_FLAGS_INIT -stdlib=libc++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -stdlib=libc++)
set(HANDICAP_GTEST_FROM_SOURCE ON)
