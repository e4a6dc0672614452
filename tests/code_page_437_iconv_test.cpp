// The code page's upper half held against the C library's own IBM437 converter.
#include <iconv.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "console/terminal/code_page_437.h"

namespace console::terminal {
namespace {

// A character the table gets wrong shows on the screen as another one (a
// quarter block for a half block) and never comes back from the keyboard
// as its code: an independent table is the only way to see it.
TEST(CodePage437, EveryUpperCodeIsTheCLibrarysCharacter) {
  const iconv_t converter = iconv_open("UTF-32LE", "IBM437");
  if (converter == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "skipped: the C library has no IBM437 converter";
  for (int code = 128; code <= 255; ++code) {
    char in = static_cast<char>(code);
    std::array<unsigned char, 4> out{};
    char* in_at = &in;
    auto* out_at = reinterpret_cast<char*>(out.data());
    std::size_t in_left = 1;
    std::size_t out_left = out.size();
    ASSERT_NE(iconv(converter, &in_at, &in_left, &out_at, &out_left), static_cast<std::size_t>(-1)) << "code " << code;
    const char32_t expected = out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<char32_t>(out[3]) << 24);
    EXPECT_EQ(code_page_437_character(static_cast<std::uint8_t>(code)), expected) << "code " << code;
  }
  iconv_close(converter);
}

}  // namespace
}  // namespace console::terminal
