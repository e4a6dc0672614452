// EmulatedTerminal: a 25 x 80 terminal emulator (libvterm) read cell by cell, and its comparison with a TextScreen.
//
// It takes the bytes a program writes to its terminal and answers what the
// screen shows.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "console/terminal/renderer.h"
#include "console/text_screen.h"

struct VTerm;
struct VTermScreen;

namespace console::terminal {

// A colour the terminal chose itself (no SGR asked for one).
inline constexpr int DEFAULT_COLOUR = -1;
// A colour outside the 16-colour palette (256-colour or RGB).
inline constexpr int OTHER_COLOUR = -2;

// The grid's sixteen colours by their numbers (the PC palette), and the
// terminal's own palette by its indices (SGR 30-37 and 90-97): the same
// colours in another order. Index 3 is the dark yellow that PC-minded
// terminals show as brown.
inline constexpr std::array<std::string_view, 16> GRID_COLOUR_NAMES = {
    "black",     "blue",       "green",       "cyan",       "red",      "magenta",       "brown",  "light grey",
    "dark grey", "light blue", "light green", "light cyan", "light red", "light magenta", "yellow", "white"};
inline constexpr std::array<std::string_view, 16> TERMINAL_COLOUR_NAMES = {
    "black",     "red",       "green",       "brown",  "blue",       "magenta",       "cyan",       "light grey",
    "dark grey", "light red", "light green", "yellow", "light blue", "light magenta", "light cyan", "white"};

// The name of a colour a terminal cell carries: its palette colour, or
// "default" or "other".
std::string_view terminal_colour_name(int index);

struct TerminalCell {
  char32_t character = 0;  // 0 where nothing was written since the last erase
  int foreground = DEFAULT_COLOUR;  // terminal palette index 0-15, or one of the two above
  int background = DEFAULT_COLOUR;
  bool blink = false;
  bool other_attributes = false;  // bold, underline, italic, reverse, strike or a font
  friend bool operator==(const TerminalCell&, const TerminalCell&) = default;
};

class EmulatedTerminal {
 public:
  explicit EmulatedTerminal(int rows = SCREEN_ROWS, int columns = SCREEN_WIDTH, bool utf8 = true);
  ~EmulatedTerminal();
  EmulatedTerminal(const EmulatedTerminal&) = delete;
  EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

  void feed(std::string_view bytes);
  // As a terminal window does when the user drags its corner.
  void resize(int rows, int columns);
  // What the terminal has sent back (answers to queries) since the last call.
  std::string take_answers();

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // Rows and columns are 1-based.
  TerminalCell cell(int row, int column) const;
  // The row as UTF-8, with blanks where nothing was written.
  std::string row_text(int row) const;
  int cursor_row() const;
  int cursor_column() const;
  bool cursor_visible() const { return cursor_visible_; }
  // The colour a program set the cursor to (OSC 12), as it spelt it; none
  // while the cursor has the terminal's own (at the start, after OSC 112).
  const std::optional<std::string>& cursor_colour() const { return cursor_colour_; }

 private:
  static int on_settermprop(int prop, void* value, void* user);
  static int on_osc(std::string_view command, void* user);

  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int rows_;
  int columns_;
  bool cursor_visible_ = true;
  std::optional<std::string> cursor_colour_;
};

// The character the terminal should show for grid code `code`.
char32_t shown_character(std::uint8_t code, LineDrawing line_drawing);

// The first place, row by row, where `terminal` does not show `screen`
// exactly: a cell's character, colours or blink, a cell left to an erase
// instead of painted, other attributes, the cursor's position or visibility.
// Empty when everything agrees.
std::optional<std::string> first_difference(const EmulatedTerminal& terminal, const TextScreen& screen,
                                            LineDrawing line_drawing);

// The first place, row by row, where two terminals of one size differ: a
// cell's character (an erased cell included), colours, blink or other
// attributes, the cursor's position or visibility. Empty when they agree.
std::optional<std::string> first_difference(const EmulatedTerminal& a, const EmulatedTerminal& b);

// A character as the UTF-8 a terminal's cell text is compared in.
void append_utf8(std::string& out, char32_t c);

}  // namespace console::terminal
