// Keystrokes and where they come from.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>

namespace console {

// Keys that produce no character. The line editor looks only at `left`.
enum class KeyCode : std::uint8_t {
  none,  // the keystroke is a character
  left,
  right,
  up,
  down,
  home,
  end,
  insert,
  delete_key,
  page_up,
  page_down,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  other,  // any other key or sequence without a character
};

inline constexpr std::uint8_t KEY_BACKSPACE = 8;
inline constexpr std::uint8_t KEY_ENTER = 13;
inline constexpr std::uint8_t KEY_ESC = 27;

struct Keystroke {
  // The character typed, as its code page 437 code (0-255); 0 for a key
  // without a character.
  std::uint8_t character_code = 0;
  // Which key without a character was pressed; none for a character.
  KeyCode special_key = KeyCode::none;

  static constexpr Keystroke character(std::uint8_t c) { return {c, KeyCode::none}; }
  static constexpr Keystroke special(KeyCode k) { return {0, k}; }
  friend bool operator==(const Keystroke&, const Keystroke&) = default;

  // A key that produces a character, whatever its code.
  constexpr bool is_character() const { return special_key == KeyCode::none; }
  // One of the characters 32-126, the only ones a typed line can hold.
  constexpr bool is_printable() const { return is_character() && character_code >= 32 && character_code <= 126; }
  constexpr bool is_enter() const { return is_character_code(KEY_ENTER); }
  constexpr bool is_backspace() const { return is_character_code(KEY_BACKSPACE); }
  constexpr bool is_esc() const { return is_character_code(KEY_ESC); }
  constexpr bool is_left() const { return special_key == KeyCode::left; }

 private:
  constexpr bool is_character_code(std::uint8_t c) const { return is_character() && character_code == c; }
};

// Thrown by a keystroke source when no keystroke can ever come again (the
// input was closed). Like a run-time error it ends the program from the top.
class InputEnded : public std::exception {
 public:
  const char* what() const noexcept override { return "keyboard input ended"; }
};

// Where keystrokes come from: the terminal in the program, a script in tests.
class KeystrokeSource {
 public:
  virtual ~KeystrokeSource() = default;
  // A keystroke that has already been typed, without waiting for one.
  virtual std::optional<Keystroke> poll() = 0;
  // Waits until a keystroke is typed; throws InputEnded if none ever can be.
  virtual Keystroke wait() = 0;
};

}  // namespace console
