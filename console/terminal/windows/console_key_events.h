// ConsoleKeyEvents: the Windows console's key events turned into keystrokes.
// Pure logic with no Windows header, so that its table can be tested anywhere;
// the console back end copies each KEY_EVENT_RECORD into a ConsoleKeyEvent.
//
//   event                                         keystrokes
//   key up                                        none
//   Shift, Ctrl, Alt, Windows, Caps/Num/Scroll    none
//     Lock pressed alone
//   Esc, Enter, Backspace (Ctrl+Backspace too)    Esc (27), Enter (13),
//                                                 Backspace (8), whatever
//                                                 character the console gives
//   Ctrl+Enter (character 10)                     code 10, which no prompt takes
//   a character 1-126 (Tab, Ctrl+letter too)      that code
//   a character from 128 on                       its code page 437 code, or
//                                                 a key without a character
//   a character pair (UTF-16 surrogates)          one key without a character
//   Alt (without Ctrl) and a character            one key without a character
//   (Ctrl+Alt is AltGr, which types characters)
//   arrows, Home, End, Insert, Delete, Page Up,   that key, whatever modifiers
//   Page Down, F1-F12 without a character
//   any other key without a character             one key without a character
//   Alt and a keypad digit without a character    none, and then
//   Alt released with a character                 that character: the one typed
//                                                 as Alt and keypad digits
//
// A held key comes as one event with a repeat count: that many keystrokes.
// Ctrl+C and Ctrl+Break never arrive here: the console sends them to the
// control handler. Ctrl+Z is the character 26, a key without effect.
#pragma once

#include <cstdint>
#include <vector>

#include "console/keyboard.h"

namespace console::terminal {

// The Windows virtual key codes the translation looks at (the VK_ values).
namespace virtual_key {
inline constexpr std::uint16_t BACK = 0x08;
inline constexpr std::uint16_t RETURN = 0x0D;
inline constexpr std::uint16_t SHIFT = 0x10;
inline constexpr std::uint16_t CONTROL = 0x11;
inline constexpr std::uint16_t MENU = 0x12;  // Alt
inline constexpr std::uint16_t CAPITAL = 0x14;
inline constexpr std::uint16_t ESCAPE = 0x1B;
inline constexpr std::uint16_t PRIOR = 0x21;  // Page Up
inline constexpr std::uint16_t NEXT = 0x22;   // Page Down
inline constexpr std::uint16_t END = 0x23;
inline constexpr std::uint16_t HOME = 0x24;
inline constexpr std::uint16_t LEFT = 0x25;
inline constexpr std::uint16_t UP = 0x26;
inline constexpr std::uint16_t RIGHT = 0x27;
inline constexpr std::uint16_t DOWN = 0x28;
inline constexpr std::uint16_t INSERT = 0x2D;
inline constexpr std::uint16_t DELETE_KEY = 0x2E;
inline constexpr std::uint16_t LWIN = 0x5B;
inline constexpr std::uint16_t RWIN = 0x5C;
inline constexpr std::uint16_t NUMPAD0 = 0x60;
inline constexpr std::uint16_t NUMPAD9 = 0x69;
inline constexpr std::uint16_t F1 = 0x70;
inline constexpr std::uint16_t F12 = 0x7B;
inline constexpr std::uint16_t NUMLOCK = 0x90;
inline constexpr std::uint16_t SCROLL = 0x91;
inline constexpr std::uint16_t LSHIFT = 0xA0;  // LSHIFT, RSHIFT, LCONTROL,
inline constexpr std::uint16_t RMENU = 0xA5;   // RCONTROL, LMENU, RMENU
}  // namespace virtual_key

// The modifier bits of dwControlKeyState that the translation looks at.
namespace control_key {
inline constexpr std::uint32_t RIGHT_ALT = 0x0001;
inline constexpr std::uint32_t LEFT_ALT = 0x0002;
inline constexpr std::uint32_t RIGHT_CTRL = 0x0004;
inline constexpr std::uint32_t LEFT_CTRL = 0x0008;
}  // namespace control_key

// What the console reports for one key event (KEY_EVENT_RECORD).
struct ConsoleKeyEvent {
  bool key_down = true;
  std::uint16_t repeat_count = 1;
  std::uint16_t virtual_key = 0;
  char16_t character = 0;  // UTF-16 code unit; 0 for a key without one
  std::uint32_t control_keys = 0;
};

class ConsoleKeyEvents {
 public:
  // The keystrokes one event makes, in order; often none.
  std::vector<Keystroke> translate(const ConsoleKeyEvent& event);

 private:
  // The first half of a surrogate pair, waiting for the second.
  bool high_surrogate_pending_ = false;
};

}  // namespace console::terminal
