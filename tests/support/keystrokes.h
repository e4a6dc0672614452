// Short names for keystrokes, as the tables of the key tests spell what they expect.
#pragma once

#include <cstdint>

#include "console/keyboard.h"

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
