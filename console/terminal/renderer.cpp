// Renderer: the bytes that make a terminal show the TextScreen, and the list of every sequence it sends.
//
// It keeps a copy of what the terminal shows and sends only the cells that
// differ from it.
//
// Every control sequence this file emits (ESC is 0x1b, CSI is ESC [), in
// frames, at the session's start and end, and in the notice shown on a
// terminal too small for the grid:
//
//   CUP     CSI row ; col H   cursor to row, column (CSI row H for column 1,
//                             CSI H for the top left corner). The notice
//                             places each of its lines this way, so that
//                             neither wrapping nor a narrow terminal shifts
//                             them.
//   CUU     CSI n A           cursor up n rows     (CSI A for one)
//   CUD     CSI n B           cursor down n rows   (CSI B for one)
//   CUF     CSI n C           cursor right n cells (CSI C for one)
//   CUB     CSI n D           cursor left n cells  (CSI D for one)
//   CHA     CSI n G           cursor to column n of its row
//   CR      0x0d              cursor to column 1
//   LF      0x0a              cursor down one row. To move, only right after
//                             a CR (so an output CR/LF translation changes
//                             nothing) and never from the bottom row; to
//                             scroll, at the bottom of the scrolling region.
//   BS      0x08              cursor left one cell
//   SGR     CSI ... m         colours: 0 reset, 5 blink, 30-37 foreground 0-7,
//                             90-97 foreground 8-15, 40-47 background 0-7,
//                             each colour by the terminal's palette order
//                             (the grid's blue, 1, goes out as 34).
//                             Only what changed is sent, except that an
//                             attribute set while the pen is unknown (at a
//                             full redraw), or one that turns blink off, goes
//                             whole as "0;[5;]fg;bg" (no SGR 25, no reliance
//                             on default colours). CSI 0 m alone before the
//                             erase of a full redraw or of the notice, and at
//                             the session's end.
//   DECSTBM CSI 1 ; 24 r      scrolling region rows 1-24 (moves the cursor home)
//           CSI r             scrolling region back to the whole terminal
//                             (moves the cursor home)
//   ED      CSI 2 J           erase the whole terminal; sent only at a full
//                             redraw and before the notice, after SGR 0, so
//                             that what lies outside the grid is cleared in
//                             the terminal's own colours
//   DECAWM  CSI ? 7 l         autowrap off: writing column 80 leaves the cursor
//                             there. Sent at the session's start, at every
//                             full redraw, and again right before the bottom
//                             right cell, which can then never scroll the
//                             terminal even if something turned autowrap on.
//           CSI ? 7 h         autowrap on (at the session's end)
//   DECTCEM CSI ? 25 l        hide the cursor (at the start of a frame whose
//                             grid hides it, and for the notice)
//           CSI ? 25 h        show the cursor (at the end of a frame whose
//                             grid shows it)
//   SCS     ESC ( 0           DEC special graphics into G0: "q" is a horizontal
//                             line. Only with LineDrawing::dec_graphics, around
//                             each run of code 205.
//           ESC ( B           ASCII back into G0: before any other character,
//                             at the end of every frame, at every full redraw
//                             and at the session's end
//   OSC 12  ESC ] 12 ; rgb:aa/aa/aa ST   (ST is ESC followed by a backslash)
//                             the cursor's colour: the grid's light grey, so
//                             that a terminal whose own cursor is drawn in
//                             black still shows it on the black cells. Sent
//                             at the session's start, only with
//                             CursorColour::grid_foreground.
//   OSC 112 ESC ] 112 ST      the terminal's own cursor colour back (at the
//                             session's end, after an OSC 12)
//   DECSC   ESC 7             save the cursor, and
//   DECRC   ESC 8             restore it: around the region reset at the
//                             session's end, which must not move the cursor
//
// Characters: codes 32-126 go out as themselves; code 205 as U+2550 (E2 95 90),
// as "q" under DEC special graphics, or as "=", by the LineDrawing chosen;
// codes 0 and 255, blanks in code page 437, as a blank; every other code as
// "?". No control character from the grid ever reaches the terminal.
//
// Blanks are painted as spaces in their own colours, never left to an erase or
// a scroll to fill: terminals differ in whether those use the current
// background or their own default one. Rows a scroll brings in are therefore
// forgotten and painted like any other changed cells.
#include "console/terminal/renderer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "console/terminal/code_page_437.h"

namespace console::terminal {
namespace {

constexpr std::string_view CSI = "\x1b[";
constexpr std::string_view AUTOWRAP_OFF = "\x1b[?7l";
constexpr std::string_view AUTOWRAP_ON = "\x1b[?7h";
constexpr std::string_view CURSOR_HIDE = "\x1b[?25l";
constexpr std::string_view CURSOR_SHOW = "\x1b[?25h";
constexpr std::string_view ATTRIBUTES_RESET = "\x1b[0m";
constexpr std::string_view G0_ASCII = "\x1b(B";
constexpr std::string_view G0_LINE_GRAPHICS = "\x1b(0";
constexpr std::string_view SCROLL_REGION_ROWS = "\x1b[1;24r";
constexpr std::string_view SCROLL_REGION_RESET = "\x1b[r";
constexpr std::string_view ERASE_ALL = "\x1b[2J";
constexpr std::string_view CURSOR_COLOUR_GRID = "\x1b]12;rgb:aa/aa/aa\x1b\\";
constexpr std::string_view CURSOR_COLOUR_RESET = "\x1b]112\x1b\\";
constexpr std::string_view CURSOR_SAVE = "\x1b" "7";
constexpr std::string_view CURSOR_RESTORE = "\x1b" "8";

// What a scroll by the terminal costs beyond the cells: the region, the move
// to its bottom and the reset.
constexpr int SCROLL_OVERHEAD = 15;

// Every piece of a frame is appended to the one buffer the frame is built
// in; only the cursor moves weighed against each other are built apart, and
// they are short enough to stay in the string itself.

// A number of at most a few digits, without the allocation of std::to_string.
void append_number(std::string& out, int n) {
  char digits[12];
  const auto end = std::to_chars(std::begin(digits), std::end(digits), n).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

// A relative or column move: CSI n <final>, without the n when it is 1.
void append_csi_count(std::string& out, int n, char final) {
  out += CSI;
  if (n != 1) append_number(out, n);
  out += final;
}

std::string csi_count(int n, char final) {
  std::string s;
  append_csi_count(s, n, final);
  return s;
}

void append_cursor_position(std::string& out, int row, int column) {
  out += CSI;
  if (row != 1 || column != 1) append_number(out, row);
  if (column != 1) {
    out += ';';
    append_number(out, column);
  }
  out += 'H';
}

std::string utf8(char32_t character) {
  std::string bytes;
  if (character < 0x80) {
    bytes += static_cast<char>(character);
  } else if (character < 0x800) {
    bytes += static_cast<char>(0xC0 | (character >> 6));
    bytes += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    // The code page's characters all lie in the Basic Multilingual Plane.
    bytes += static_cast<char>(0xE0 | (character >> 12));
    bytes += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (character & 0x3F));
  }
  return bytes;
}

void keep_shorter(std::string& best, std::string candidate) {
  if (candidate.size() < best.size()) best = std::move(candidate);
}

// The grid numbers its colours as the PC palette does (1 blue, 2 green,
// 4 red, 6 brown), SGR as terminals do (1 red, 2 green, 4 blue, 3 the dark
// yellow shown for brown); the bright eight follow the dark ones in both.
constexpr int TERMINAL_COLOUR[8] = {
    0,  // black
    4,  // blue
    2,  // green
    6,  // cyan
    1,  // red
    5,  // magenta
    3,  // brown
    7,  // light grey
};

int foreground_sgr(int colour) {
  const int terminal_colour = TERMINAL_COLOUR[colour % 8];
  return colour < 8 ? 30 + terminal_colour : 90 + terminal_colour;
}

int background_sgr(int colour) { return 40 + TERMINAL_COLOUR[colour]; }

}  // namespace

Renderer::Renderer(LineDrawing line_drawing, CursorColour cursor_colour)
    : line_drawing_(line_drawing),
      cursor_colour_(cursor_colour),
      double_line_utf8_(utf8(code_page_437_character(DOUBLE_LINE))) {}

void Renderer::invalidate() { drawn_ = false; }

std::string Renderer::size_notice(int columns, int rows) const {
  std::string text(ATTRIBUTES_RESET);
  text += CURSOR_HIDE;
  append_cursor_position(text, 1, 1);
  text += ERASE_ALL;
  text += "Terminal too small";
  append_cursor_position(text, 2, 1);
  text += "needs " + std::to_string(SCREEN_WIDTH) + " x " + std::to_string(SCREEN_ROWS);
  text += ", has " + std::to_string(columns) + " x " + std::to_string(rows);
  return text;
}

std::string Renderer::session_start() const {
  std::string s(AUTOWRAP_OFF);
  if (cursor_colour_ == CursorColour::grid_foreground) s += CURSOR_COLOUR_GRID;
  return s;
}

std::string Renderer::session_end() const {
  // A signal may cut a frame short between setting the scrolling region and
  // resetting it; the reset homes the cursor, so the cursor is saved around it.
  std::string s;
  s += CURSOR_SAVE;
  s += SCROLL_REGION_RESET;
  s += CURSOR_RESTORE;
  s += G0_ASCII;
  s += ATTRIBUTES_RESET;
  s += AUTOWRAP_ON;
  s += CURSOR_SHOW;
  if (cursor_colour_ == CursorColour::grid_foreground) s += CURSOR_COLOUR_RESET;
  return s;
}

void Renderer::append_other_glyph(std::string& out, std::uint8_t code) const {
  if (code == DOUBLE_LINE) {
    switch (line_drawing_) {
      case LineDrawing::utf8: out += double_line_utf8_; break;
      case LineDrawing::dec_graphics: out += 'q'; break;
      case LineDrawing::ascii: out += '='; break;
    }
  } else {
    out += code == 0 || code == 255 ? ' ' : '?';
  }
}

bool Renderer::is_line_graphic(std::uint8_t code) const {
  return line_drawing_ == LineDrawing::dec_graphics && code == DOUBLE_LINE;
}

void Renderer::use_line_graphics(std::string& out, bool on) {
  if (terminal_.line_graphics == on) return;
  terminal_.line_graphics = on;
  out += on ? G0_LINE_GRAPHICS : G0_ASCII;
}

void Renderer::set_pen(std::string& out, Attribute attribute) {
  out += CSI;
  bool first = true;
  auto add = [&out, &first](int parameter) {
    if (!first) out += ';';
    first = false;
    append_number(out, parameter);
  };
  const bool from_known = terminal_.pen.has_value();
  const Attribute old{terminal_.pen.value_or(0)};
  if (!from_known || (old.blink() && !attribute.blink())) {
    // Start from a reset: nothing another program or an earlier frame left
    // (bold, reverse, blink) survives, and both colours are stated.
    add(0);
    if (attribute.blink()) add(5);
    add(foreground_sgr(attribute.foreground()));
    add(background_sgr(attribute.background()));
  } else {
    if (attribute.blink() && !old.blink()) add(5);
    if (attribute.foreground() != old.foreground()) add(foreground_sgr(attribute.foreground()));
    if (attribute.background() != old.background()) add(background_sgr(attribute.background()));
  }
  terminal_.pen = attribute.bits;
  out += 'm';
}

// The bytes that move the cursor forward on its row by writing again the
// cells it passes over, when they already show what the grid holds in the
// current pen; nothing when that is not possible.
std::optional<std::string> Renderer::rewrite_to(int column, const TextScreen& screen) const {
  const TerminalState& t = terminal_;
  if (t.at_right_edge || column <= t.column || !t.pen) return std::nullopt;
  std::string s;
  for (int c = t.column; c < column; ++c) {
    const Cell& cell = screen.cell(t.row, c);
    const ShownCell shown = shown_[t.row - 1][c - 1];
    if (shown != ShownCell{cell.code, cell.attribute.bits} || cell.attribute.bits != *t.pen ||
        is_line_graphic(cell.code) != t.line_graphics) {
      return std::nullopt;
    }
    append_glyph(s, cell.code);
  }
  return s;
}

void Renderer::move_to(std::string& out, int row, int column, const TextScreen& screen) {
  TerminalState& t = terminal_;
  if (t.row == row && t.column == column && !t.at_right_edge) return;

  std::string best;
  append_cursor_position(best, row, column);
  if (t.row != 0) {
    // From column 1, which a carriage return reaches from anywhere.
    {
      std::string s = "\r";
      if (row > t.row) {
        std::string lines(static_cast<std::size_t>(row - t.row), '\n');
        std::string down = csi_count(row - t.row, 'B');
        s += lines.size() <= down.size() ? lines : down;
      } else if (row < t.row) {
        s += csi_count(t.row - row, 'A');
      }
      if (column > 1) s += csi_count(column - 1, 'C');
      keep_shorter(best, std::move(s));
    }
    // From the column the cursor is on.
    if (!t.at_right_edge && t.column != 0) {
      std::string vertical;
      if (row > t.row) vertical = csi_count(row - t.row, 'B');
      if (row < t.row) vertical = csi_count(t.row - row, 'A');
      std::string horizontal = csi_count(column, 'G');
      if (column > t.column) {
        keep_shorter(horizontal, csi_count(column - t.column, 'C'));
        // Each cell passed over costs a byte at least: a rewrite longer than
        // the move is not worth building.
        if (row == t.row && column - t.column < static_cast<int>(horizontal.size())) {
          if (auto rewrite = rewrite_to(column, screen)) keep_shorter(horizontal, std::move(*rewrite));
        }
      } else if (column < t.column) {
        keep_shorter(horizontal, csi_count(t.column - column, 'D'));
        keep_shorter(horizontal, std::string(static_cast<std::size_t>(t.column - column), '\b'));
      } else {
        horizontal.clear();
      }
      keep_shorter(best, vertical + horizontal);
    }
  }
  // A rewrite passes over cells in the pen and character set already in use,
  // so it changes neither; every other candidate is a pure cursor move.
  t.row = row;
  t.column = column;
  t.at_right_edge = false;
  out += best;
}

void Renderer::paint(std::string& out, int row, int column, const Cell& cell) {
  // The checks that nearly always find nothing to send are made here, so that
  // a full redraw costs no call for them.
  if (terminal_.pen != cell.attribute.bits) set_pen(out, cell.attribute);
  const bool line_graphic = is_line_graphic(cell.code);
  if (terminal_.line_graphics != line_graphic) use_line_graphics(out, line_graphic);
  if (row == SCREEN_ROWS && column == SCREEN_WIDTH) out += AUTOWRAP_OFF;
  append_glyph(out, cell.code);
  shown_[row - 1][column - 1] = ShownCell{cell.code, cell.attribute.bits};
  if (column < SCREEN_WIDTH) {
    terminal_.column = column + 1;
  } else {
    terminal_.at_right_edge = true;
  }
}

void Renderer::start_full_redraw(std::string& out) {
  // Re-assert the modes the diffing depends on, since after a suspend or a
  // resize another program may have changed them; then clear, in the
  // terminal's own colours, whatever lies outside the grid.
  // Room for every cell once, and for the colours and moves between them.
  out.reserve(out.size() + 2 * SCREEN_ROWS * SCREEN_WIDTH);
  out += ATTRIBUTES_RESET;
  out += AUTOWRAP_OFF;
  out += SCROLL_REGION_RESET;
  out += G0_ASCII;
  out += ERASE_ALL;
  for (auto& row : shown_) row.fill(ShownCell{});
  terminal_ = TerminalState{};
  terminal_.row = 1;  // the scrolling region reset moved the cursor home
  terminal_.column = 1;
  drawn_ = true;
}

// How many cells of rows 1-24 would have to be painted if what the terminal
// shows were first moved up by `shift` rows.
int Renderer::cells_to_paint(const TextScreen& screen, int shift) const {
  int count = 0;
  for (int row = 1; row <= SCROLL_ROWS; ++row) {
    const int source = row + shift;
    for (int column = 1; column <= SCREEN_WIDTH; ++column) {
      const Cell& cell = screen.cell(row, column);
      if (source > SCROLL_ROWS || shown_[source - 1][column - 1] != ShownCell{cell.code, cell.attribute.bits}) {
        ++count;
      }
    }
  }
  return count;
}

void Renderer::scroll_if_cheaper(std::string& out, const TextScreen& screen, std::uint64_t scrolled) {
  if (scrolled == 0 || scrolled >= static_cast<std::uint64_t>(SCROLL_ROWS)) return;
  const int rows = static_cast<int>(scrolled);
  if (cells_to_paint(screen, rows) + rows + SCROLL_OVERHEAD >= cells_to_paint(screen, 0)) return;

  out += SCROLL_REGION_ROWS;
  append_cursor_position(out, SCROLL_ROWS, 1);
  out.append(static_cast<std::size_t>(rows), '\n');
  out += SCROLL_REGION_RESET;
  terminal_.row = 1;  // the region reset moved the cursor home
  terminal_.column = 1;
  terminal_.at_right_edge = false;

  std::move(shown_.begin() + rows, shown_.begin() + SCROLL_ROWS, shown_.begin());
  for (int row = SCROLL_ROWS - rows; row < SCROLL_ROWS; ++row) shown_[row].fill(ShownCell{});
}

// Rows of cells are compared as bytes.
static_assert(std::has_unique_object_representations_v<Cell>);

std::string Renderer::frame(const TextScreen& screen) {
  std::string out;
  // Unless the terminal is to be drawn afresh or rows moved, each cell still
  // shows what the last frame put there.
  const bool shown_as_last_frame = drawn_ && screen.scroll_count() == shown_scroll_count_;
  if (!drawn_) {
    start_full_redraw(out);
  } else if (screen.scroll_count() > shown_scroll_count_) {
    scroll_if_cheaper(out, screen, screen.scroll_count() - shown_scroll_count_);
  }
  shown_scroll_count_ = screen.scroll_count();

  // A cursor the grid hides goes before the drawing, so that it does not run
  // across the cells being drawn. One the grid shows stays up while they are
  // drawn: hiding and showing it around every frame would cost an echoed key
  // twelve bytes more than the key itself. It is shown only once it stands
  // where it belongs.
  if (!screen.cursor_visible() && terminal_.cursor_visible != false) {
    out += CURSOR_HIDE;
    terminal_.cursor_visible = false;
  }

  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    auto& last = last_frame_[static_cast<std::size_t>(row - 1)];
    const Cell* cells = &screen.cell(row, 1);
    if (shown_as_last_frame && std::memcmp(last.data(), cells, sizeof last) == 0) continue;
    for (int column = 1; column <= SCREEN_WIDTH; ++column) {
      const Cell& cell = screen.cell(row, column);
      if (shown_[row - 1][column - 1] == ShownCell{cell.code, cell.attribute.bits}) continue;
      if (terminal_.row != row || terminal_.column != column || terminal_.at_right_edge) {
        move_to(out, row, column, screen);
      }
      paint(out, row, column, cell);
    }
    std::copy(cells, cells + SCREEN_WIDTH, last.begin());
  }
  use_line_graphics(out, false);

  const bool at_cursor = terminal_.row == screen.cursor_row() && terminal_.column == screen.cursor_column();
  // At the right edge after writing column 80 the cursor already shows in
  // column 80; it is moved properly before anything is written there.
  if (!(at_cursor && terminal_.at_right_edge)) move_to(out, screen.cursor_row(), screen.cursor_column(), screen);
  if (screen.cursor_visible() && terminal_.cursor_visible != true) {
    out += CURSOR_SHOW;
    terminal_.cursor_visible = true;
  }
  return out;
}

}  // namespace console::terminal
