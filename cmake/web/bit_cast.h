// std::bit_cast for emscripten 3.1.6, whose C++ library predates it; its
// clang has the builtin that later versions of the library wrap the same way.
// Put in front of every file of the web build (-include), and only there.
#pragma once

#include <version>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
[[nodiscard]] constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
