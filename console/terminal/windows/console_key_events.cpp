// Key events of the Windows console as keystrokes.
#include "console/terminal/windows/console_key_events.h"

#include <optional>

#include "console/terminal/code_page_437.h"

namespace console::terminal {
namespace {

bool is_modifier(std::uint16_t key) {
  using namespace virtual_key;
  return key == SHIFT || key == CONTROL || key == MENU || key == CAPITAL || key == LWIN || key == RWIN ||
         key == NUMLOCK || key == SCROLL || (key >= LSHIFT && key <= RMENU);
}

bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The key of a virtual key code that types no character.
KeyCode named_key(std::uint16_t key) {
  using namespace virtual_key;
  switch (key) {
    case LEFT: return KeyCode::left;
    case RIGHT: return KeyCode::right;
    case UP: return KeyCode::up;
    case DOWN: return KeyCode::down;
    case HOME: return KeyCode::home;
    case END: return KeyCode::end;
    case INSERT: return KeyCode::insert;
    case DELETE_KEY: return KeyCode::delete_key;
    case PRIOR: return KeyCode::page_up;
    case NEXT: return KeyCode::page_down;
    default: break;
  }
  if (key >= F1 && key <= F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::f1) + (key - F1));
  return KeyCode::other;
}

// The keystroke of a character the console gave with a key.
Keystroke character_key(char16_t character) {
  // DEL is Backspace, as the POSIX side reads it.
  if (character == 0x7f) return Keystroke::character(KEY_BACKSPACE);
  if (character < 0x80) return Keystroke::character(static_cast<std::uint8_t>(character));
  const auto code = code_page_437_code(character);
  return code ? Keystroke::character(*code) : Keystroke::special(KeyCode::other);
}

// The keystroke of a key that went down, before its repeat count; none for a
// key that is only part of a character still being typed.
std::optional<Keystroke> key_down(const ConsoleKeyEvent& event) {
  const bool alt = (event.control_keys & (control_key::LEFT_ALT | control_key::RIGHT_ALT)) != 0;
  const bool ctrl = (event.control_keys & (control_key::LEFT_CTRL | control_key::RIGHT_CTRL)) != 0;
  // Some consoles give Esc, Enter and Backspace no character: their keys say
  // what they are. Ctrl+Enter gives a line feed, kept as the code it is.
  std::optional<Keystroke> key;
  switch (event.virtual_key) {
    case virtual_key::ESCAPE: key = Keystroke::character(KEY_ESC); break;
    case virtual_key::BACK: key = Keystroke::character(KEY_BACKSPACE); break;
    case virtual_key::RETURN:
      key = Keystroke::character(event.character == '\n' ? std::uint8_t{'\n'} : KEY_ENTER);
      break;
    default:
      if (event.character != 0) key = character_key(event.character);
      break;
  }
  if (!key) {
    // The digits of a character typed as Alt and keypad digits: the
    // character itself comes when Alt is released.
    const bool keypad_digit = event.virtual_key >= virtual_key::NUMPAD0 && event.virtual_key <= virtual_key::NUMPAD9;
    if (alt && !ctrl && keypad_digit) return std::nullopt;
    return Keystroke::special(named_key(event.virtual_key));
  }
  // Alt with a key that types something is a key of its own, as Esc and the
  // key are on a terminal. Ctrl+Alt is AltGr, which types the character.
  if (alt && !ctrl) return Keystroke::special(KeyCode::other);
  return *key;
}

}  // namespace

std::vector<Keystroke> ConsoleKeyEvents::translate(const ConsoleKeyEvent& event) {
  std::vector<Keystroke> keys;
  const bool composed = !event.key_down && event.virtual_key == virtual_key::MENU && event.character != 0;
  if (!event.key_down && !composed) return keys;
  if (event.key_down && is_modifier(event.virtual_key)) return keys;

  // A character beyond the first 65536 comes as two halves; none of them is
  // in code page 437, so the pair is one key without a character.
  if (high_surrogate_pending_) {
    high_surrogate_pending_ = false;
    keys.push_back(Keystroke::special(KeyCode::other));
    if (is_low_surrogate(event.character)) return keys;
  }
  if (is_high_surrogate(event.character)) {
    high_surrogate_pending_ = true;
    return keys;
  }
  if (is_low_surrogate(event.character)) {
    keys.push_back(Keystroke::special(KeyCode::other));
    return keys;
  }

  const auto key = composed ? character_key(event.character) : key_down(event);
  if (!key) return keys;
  const int count = event.repeat_count == 0 ? 1 : event.repeat_count;
  keys.insert(keys.end(), static_cast<std::size_t>(count), *key);
  return keys;
}

}  // namespace console::terminal
