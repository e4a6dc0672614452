// The libvterm terminal the tests draw into, and the cell-by-cell comparison of its screen with a TextScreen.
#include "tests/emulated_terminal.h"

#include <vterm.h>

#include <array>
#include <sstream>

namespace console::terminal {
namespace {

// Distinct colours for the palette and the defaults, so that every colour a
// cell carries can be told apart whether libvterm keeps it as an index or as
// RGB.
VTermColor palette_colour(int index) {
  VTermColor colour;
  // Index 0 becomes RGB 10, 20, 30 and index 15 becomes 25, 35, 45, so the sixteen differ from one
  // another and from the two defaults the constructor sets.
  vterm_color_rgb(&colour, static_cast<std::uint8_t>(10 + index), static_cast<std::uint8_t>(20 + index),
                  static_cast<std::uint8_t>(30 + index));
  return colour;
}

// Maps a libvterm colour to the numbers a TerminalCell holds: 0-15, DEFAULT_COLOUR or
// OTHER_COLOUR. The colour comes by value because the conversion to RGB below overwrites it.
int colour_index(const VTermScreen* screen, VTermColor colour, bool is_default) {
  // Asked first, because a default colour also carries a plain value: 200, 201, 202 would match no
  // palette entry and come out as OTHER_COLOUR.
  if (is_default) return DEFAULT_COLOUR;
  if (VTERM_COLOR_IS_INDEXED(&colour)) {
    // Indices from 16 up belong to the 256-colour set; index 20, for one, is reported as
    // OTHER_COLOUR.
    return colour.indexed.idx < 16 ? colour.indexed.idx : OTHER_COLOUR;
  }
  vterm_screen_convert_color_to_rgb(screen, &colour);
  // An RGB colour counts as a palette colour only if it equals one of the values the constructor
  // installed, so both places must go on using palette_colour().
  for (int index = 0; index < 16; ++index) {
    VTermColor candidate = palette_colour(index);
    if (vterm_color_is_equal(&candidate, &colour)) return index;
  }
  return OTHER_COLOUR;
}

std::string describe(char32_t c) {
  std::ostringstream s;
  // The cast makes the stream print a number in hexadecimal; 'A' gives "U+41 'A'".
  s << "U+" << std::hex << std::uppercase << static_cast<std::uint32_t>(c);
  if (c >= 32 && c < 127) s << " '" << static_cast<char>(c) << "'";
  return s.str();
}

}  // namespace

// Each branch puts the top bits in the lead byte and six bits in each byte after it. U+2550 takes
// the third branch: 0xe0 | 2, 0x80 | 0x15 and 0x80 | 0x10, which is E2 95 90.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
}

std::string_view terminal_colour_name(int index) {
  // Must come before the range check, which would call -1 "other"; OTHER_COLOUR (-2) relies on
  // that check for its name.
  if (index == DEFAULT_COLOUR) return "default";
  if (index < 0 || index >= 16) return "other";
  return TERMINAL_COLOUR_NAMES[static_cast<std::size_t>(index)];
}

EmulatedTerminal::EmulatedTerminal(int rows, int columns, bool utf8) : rows_(rows), columns_(columns) {
  vterm_ = vterm_new(rows, columns);
  vterm_set_utf8(vterm_, utf8 ? 1 : 0);
  screen_ = vterm_obtain_screen(vterm_);
  // libvterm keeps the pointer to this table, not a copy, so the table is static. All terminals
  // share it, and `this`, passed as user data, tells the callbacks which one is meant.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
      return on_settermprop(prop, value, user);
    };
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // libvterm leaves the cursor's colour to whoever draws it: the sequences
  // that set it reach us here.
  static const VTermParserCallbacks unrecognised = [] {
    VTermParserCallbacks c{};
    c.osc = [](const char* command, std::size_t length, void* user) {
      return on_osc({command, length}, user);
    };
    return c;
  }();
  vterm_screen_set_unrecognised_fallbacks(screen_, &unrecognised, this);
  // The callbacks are in place before the reset, so that property changes it makes reach
  // on_settermprop().
  vterm_screen_reset(screen_, 1);

  VTermState* state = vterm_obtain_state(vterm_);
  for (int index = 0; index < 16; ++index) {
    VTermColor colour = palette_colour(index);
    vterm_state_set_palette_color(state, index, &colour);
  }
  VTermColor default_foreground;
  VTermColor default_background;
  // Outside the palette's range of 10 to 45 in every component, so that a default cannot pass for
  // a palette colour.
  vterm_color_rgb(&default_foreground, 200, 201, 202);
  vterm_color_rgb(&default_background, 250, 251, 252);
  vterm_state_set_default_colors(state, &default_foreground, &default_background);
}

// Frees the screen and state layers too, as they belong to the VTerm; screen_ needs no release of
// its own.
EmulatedTerminal::~EmulatedTerminal() { vterm_free(vterm_); }

int EmulatedTerminal::on_settermprop(int prop, void* value, void* user) {
  auto* self = static_cast<EmulatedTerminal*>(user);
  // The other properties are accepted and ignored.
  if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = static_cast<VTermValue*>(value)->boolean != 0;
  return 1;
}

int EmulatedTerminal::on_osc(std::string_view command, void* user) {
  auto* self = static_cast<EmulatedTerminal*>(user);
  constexpr std::string_view SET_CURSOR_COLOUR = "12;";
  // "12;rgb:aa/aa/aa" stores "rgb:aa/aa/aa". The reset "112" does not begin with "12;", so it
  // falls to the next branch.
  if (command.starts_with(SET_CURSOR_COLOUR)) {
    self->cursor_colour_ = std::string(command.substr(SET_CURSOR_COLOUR.size()));
  } else if (command == "112") {
    self->cursor_colour_.reset();
  } else {
    // Zero tells libvterm that the command was not handled.
    return 0;
  }
  return 1;
}

void EmulatedTerminal::feed(std::string_view bytes) {
  vterm_input_write(vterm_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void EmulatedTerminal::resize(int rows, int columns) {
  vterm_set_size(vterm_, rows, columns);
  // row_text() and the comparison of two terminals take their bounds from these, so they must
  // follow libvterm's size.
  rows_ = rows;
  columns_ = columns;
}

std::string EmulatedTerminal::take_answers() {
  // Sized to what is pending, then cut to what was read. Reading empties libvterm's buffer, so a
  // second call with nothing fed between returns an empty string.
  std::string answers(vterm_output_get_buffer_current(vterm_), '\0');
  answers.resize(vterm_output_read(vterm_, answers.data(), answers.size()));
  return answers;
}

TerminalCell EmulatedTerminal::cell(int row, int column) const {
  VTermScreenCell c{};
  // libvterm counts from 0: cell(1, 1) reads its row 0, column 0.
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c);
  TerminalCell result;
  // Only the cell's first code point is kept; combining characters after it are not compared.
  result.character = c.chars[0];
  result.foreground = colour_index(screen_, c.fg, VTERM_COLOR_IS_DEFAULT_FG(&c.fg));
  result.background = colour_index(screen_, c.bg, VTERM_COLOR_IS_DEFAULT_BG(&c.bg));
  result.blink = c.attrs.blink != 0;
  result.other_attributes = c.attrs.bold || c.attrs.underline || c.attrs.italic || c.attrs.reverse ||
                            c.attrs.strike || c.attrs.font;
  return result;
}

std::string EmulatedTerminal::row_text(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) {
    // An erased cell becomes a space, so the text after it keeps its place in the row.
    const char32_t c = cell(row, column).character;
    append_utf8(text, c == 0 ? U' ' : c);
  }
  return text;
}

int EmulatedTerminal::cursor_row() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.row + 1;
}

int EmulatedTerminal::cursor_column() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.col + 1;
}

char32_t shown_character(std::uint8_t code, LineDrawing line_drawing) {
  if (code >= 32 && code <= 126) return code;
  if (code == DOUBLE_LINE) {
    switch (line_drawing) {
      case LineDrawing::utf8: return U'\u2550';
      case LineDrawing::dec_graphics: return U'\u2500';  // the only horizontal line DEC graphics has
      case LineDrawing::ascii: return U'=';
    }
  }
  // Both codes are blanks on the grid, so a painted space is expected.
  if (code == 0 || code == 255) return U' ';
  // What remains, such as 1-31 and 127, is expected as a question mark.
  return U'?';
}

std::optional<std::string> first_difference(const EmulatedTerminal& terminal, const TextScreen& screen,
                                            LineDrawing line_drawing) {
  // The bounds are the grid's, not the terminal's: the terminal must be at least this large, and
  // cells beyond the grid are not looked at.
  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    for (int column = 1; column <= SCREEN_WIDTH; ++column) {
      const Cell& want = screen.cell(row, column);
      const TerminalCell got = terminal.cell(row, column);
      std::ostringstream where;
      where << "row " << row << ", column " << column << ": ";
      // shown_character() never returns 0, so the cell would fail below anyway; checking here
      // names the real cause.
      if (got.character == 0) return where.str() + "left to an erase, never painted";
      const char32_t character = shown_character(want.code, line_drawing);
      if (got.character != character) {
        return where.str() + "shows " + describe(got.character) + ", the grid has " + describe(character);
      }
      // Colours are compared by name because the numbers differ: blue is 1 on the grid and 4 in
      // the terminal. "default" and "other" are no grid names, so a cell in either always differs.
      const std::string_view foreground = GRID_COLOUR_NAMES[static_cast<std::size_t>(want.attribute.foreground())];
      const std::string_view background = GRID_COLOUR_NAMES[static_cast<std::size_t>(want.attribute.background())];
      if (terminal_colour_name(got.foreground) != foreground || terminal_colour_name(got.background) != background ||
          got.blink != want.attribute.blink()) {
        std::ostringstream s;
        s << "shows " << terminal_colour_name(got.foreground) << " on " << terminal_colour_name(got.background)
          << (got.blink ? ", blinking" : "") << ", the grid has " << foreground << " on " << background
          << (want.attribute.blink() ? ", blinking" : "");
        return where.str() + s.str();
      }
      if (got.other_attributes) return where.str() + "bold, underline, italic, reverse or strike";
    }
  }
  if (terminal.cursor_row() != screen.cursor_row() || terminal.cursor_column() != screen.cursor_column()) {
    std::ostringstream s;
    s << "cursor at row " << terminal.cursor_row() << ", column " << terminal.cursor_column() << ", the grid has row "
      << screen.cursor_row() << ", column " << screen.cursor_column();
    return s.str();
  }
  if (terminal.cursor_visible() != screen.cursor_visible()) {
    return std::string("cursor ") + (terminal.cursor_visible() ? "shown" : "hidden") + ", the grid has it " +
           (screen.cursor_visible() ? "shown" : "hidden");
  }
  return std::nullopt;
}

namespace {

// Words a whole cell for the comparison of two terminals, leaving the character to the overload
// above.
std::string describe(const TerminalCell& cell) {
  std::string s = cell.character == 0 ? std::string("nothing (erased)") : describe(cell.character);
  s += " in ";
  s += terminal_colour_name(cell.foreground);
  s += " on ";
  s += terminal_colour_name(cell.background);
  if (cell.blink) s += ", blinking";
  if (cell.other_attributes) s += ", bold, underline, italic, reverse or strike";
  return s;
}

}  // namespace

std::optional<std::string> first_difference(const EmulatedTerminal& a, const EmulatedTerminal& b) {
  // The bounds come from `a` alone, so both terminals must have the same size.
  for (int row = 1; row <= a.rows(); ++row) {
    for (int column = 1; column <= a.columns(); ++column) {
      const TerminalCell one = a.cell(row, column);
      const TerminalCell other = b.cell(row, column);
      // Compares every field of TerminalCell, so an erased cell differs from a painted space.
      if (one != other) {
        std::ostringstream s;
        s << "row " << row << ", column " << column << ": " << describe(one) << " against " << describe(other);
        return s.str();
      }
    }
  }
  if (a.cursor_row() != b.cursor_row() || a.cursor_column() != b.cursor_column()) {
    std::ostringstream s;
    s << "cursor at row " << a.cursor_row() << ", column " << a.cursor_column() << " against row " << b.cursor_row()
      << ", column " << b.cursor_column();
    return s.str();
  }
  if (a.cursor_visible() != b.cursor_visible()) {
    return std::string("cursor ") + (a.cursor_visible() ? "shown" : "hidden") + " against " +
           (b.cursor_visible() ? "shown" : "hidden");
  }
  // The cursor's colour takes no part in either comparison; cursor_colour() has to be checked
  // separately.
  return std::nullopt;
}

}  // namespace console::terminal
