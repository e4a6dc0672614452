// Short names for keystrokes, as the tables of the key tests spell what they expect, and keystrokes_of for typed text.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/keyboard.h"

namespace console::testing {

// The keystroke of each byte of `text`, by its character code, so that
// "N\r" is N and Enter.
inline std::vector<Keystroke> keystrokes_of(std::string_view text) {
  std::vector<Keystroke> keys;
  keys.reserve(text.size());
  for (const char c : text) keys.push_back(Keystroke::character(static_cast<std::uint8_t>(c)));
  return keys;
}

}  // namespace console::testing

namespace console::testing::keys {

constexpr Keystroke ch(char c) { return Keystroke::character(static_cast<std::uint8_t>(c)); }
constexpr Keystroke code(int c) { return Keystroke::character(static_cast<std::uint8_t>(c)); }
constexpr Keystroke key(KeyCode k) { return Keystroke::special(k); }

inline constexpr Keystroke ENTER = code(KEY_ENTER);
inline constexpr Keystroke BACKSPACE = code(KEY_BACKSPACE);
inline constexpr Keystroke ESC = code(KEY_ESC);
inline constexpr Keystroke LEFT = key(KeyCode::left);
inline constexpr Keystroke OTHER = key(KeyCode::other);

}  // namespace console::testing::keys
