// Renderer: turns the TextScreen into the control sequences that make a
// terminal show it, sending only what changed since the previous frame.
#pragma once

#include <string>

#include "console/text_screen.h"

namespace console::terminal {

// How code 205 (the double horizontal line) reaches the terminal.
enum class LineDrawing {
  utf8,          // U+2550 in UTF-8
  dec_graphics,  // the DEC special graphics line ("q" under ESC ( 0)
  ascii,         // a plain "="
};

class Renderer {
 public:
  explicit Renderer(LineDrawing line_drawing);

  // The bytes that take the terminal from the last frame to `screen`: cell
  // changes, cursor position and visibility. The first frame, and the first
  // after invalidate(), draws every cell.
  std::string frame(const TextScreen& screen);

  // Forget what the terminal shows (after a resume, a resize or a notice drawn
  // over the grid): the next frame draws everything.
  void invalidate();

  // Sent once when the session takes the terminal (autowrap off and the like).
  std::string session_start() const;
  // Sent at every exit: attributes reset, autowrap on, cursor shown, the
  // cursor left where output stopped. Safe to prepare early and send from a
  // signal handler.
  std::string session_end() const;

 private:
  // Filled in by the renderer's implementation.
};

}  // namespace console::terminal
