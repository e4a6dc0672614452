// Renderer: the TextScreen turned into the control sequences that show it, only what changed since the last frame.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/text_screen.h"

namespace console::terminal {

// How code 205 (the double horizontal line) reaches the terminal.
enum class LineDrawing {
  utf8,          // U+2550 in UTF-8
  dec_graphics,  // the DEC special graphics line ("q" under ESC ( 0)
  ascii,         // a plain "="
};

// Whose colour the cursor is drawn in while the session lasts.
enum class CursorColour {
  terminal_own,     // left alone: the terminal's own cursor shows on black cells
  grid_foreground,  // the grid's light grey, and the terminal's own back at the end
};

class Renderer {
 public:
  explicit Renderer(LineDrawing line_drawing, CursorColour cursor_colour = CursorColour::terminal_own);

  // The bytes that take the terminal from the last frame to `screen`: cell
  // changes, cursor position and visibility. The first frame, and the first
  // after invalidate(), draws every cell.
  std::string frame(const TextScreen& screen);

  // Forget what the terminal shows (after a resume, a resize or a notice drawn
  // over the grid): the next frame draws everything.
  void invalidate();

  // What stands on a terminal too small for the grid, in place of a frame:
  // the size needed and the size there is, at the top left of a cleared
  // terminal in its default colours, with the cursor hidden. Whatever the
  // terminal showed is gone, so invalidate() belongs with it.
  std::string size_notice(int columns, int rows) const;

  // Sent once when the session takes the terminal (autowrap off and the like,
  // the cursor's colour).
  std::string session_start() const;
  // Sent at every exit: attributes reset, autowrap on, cursor shown in the
  // terminal's own colour, the cursor left where output stopped. Safe to
  // prepare early and send from a signal handler.
  std::string session_end() const;

 private:
  // A cell as the terminal shows it. `code` is UNSEEN where the renderer does
  // not know what is there (before the first frame, rows brought in by a
  // scroll), so that such a cell never matches and is always painted.
  static constexpr std::uint16_t UNSEEN = 0x100;
  struct ShownCell {
    std::uint16_t code = UNSEEN;
    std::uint8_t attribute = 0;
    friend bool operator==(const ShownCell&, const ShownCell&) = default;
  };
  using ShownGrid = std::array<std::array<ShownCell, SCREEN_WIDTH>, SCREEN_ROWS>;

  // What the renderer knows of the terminal's own state, kept between frames.
  struct TerminalState {
    int row = 0;     // cursor row; 0 when unknown
    int column = 0;  // cursor column; 0 when unknown
    // The last character went into column 80. With autowrap off the cursor
    // stays there; with it on the terminal waits to wrap. Either way only a
    // carriage return or an absolute move is trusted to move on from here.
    bool at_right_edge = false;
    std::optional<std::uint8_t> pen;      // attribute SGR last set; empty when unknown
    bool line_graphics = false;           // G0 holds DEC special graphics
    std::optional<bool> cursor_visible;   // empty when unknown
  };

  // Each of these appends the bytes it needs sent to `out`, the one buffer
  // frame() builds, and takes the terminal's state as having received them.
  void start_full_redraw(std::string& out);
  void scroll_if_cheaper(std::string& out, const TextScreen& screen, std::uint64_t scrolled);
  void move_to(std::string& out, int row, int column, const TextScreen& screen);
  // Only for a pen other than the terminal's: the caller has looked.
  void set_pen(std::string& out, Attribute attribute);
  void use_line_graphics(std::string& out, bool on);
  void paint(std::string& out, int row, int column, const Cell& cell);

  int cells_to_paint(const TextScreen& screen, int shift) const;
  std::optional<std::string> rewrite_to(int column, const TextScreen& screen) const;
  // The character the terminal is sent for grid code `code`. The printable
  // ones, nearly every cell of a frame, cost no call.
  void append_glyph(std::string& out, std::uint8_t code) const {
    if (code >= 32 && code <= 126) {
      out += static_cast<char>(code);
    } else {
      append_other_glyph(out, code);
    }
  }
  void append_other_glyph(std::string& out, std::uint8_t code) const;
  bool is_line_graphic(std::uint8_t code) const;

  LineDrawing line_drawing_;
  CursorColour cursor_colour_;
  std::string double_line_utf8_;  // code 205 as LineDrawing::utf8 sends it
  bool drawn_ = false;  // false before the first frame and after invalidate()
  ShownGrid shown_{};
  // The screen's rows as the last frame left them, which is what shown_ then
  // held: a row that still matches needs no look at its cells.
  std::array<std::array<Cell, SCREEN_WIDTH>, SCREEN_ROWS> last_frame_{};
  std::uint64_t shown_scroll_count_ = 0;
  TerminalState terminal_{};
};

}  // namespace console::terminal
