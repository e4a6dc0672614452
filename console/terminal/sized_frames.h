// SizedFrames: what a display writes for a screen at the terminal's size, the renderer's frame or the notice for a terminal too small.
//
// Both back ends show the grid only where it fits: on a smaller terminal the
// notice stands instead, written once for each size, and the grid comes back
// whole as soon as it fits again.
#pragma once

#include <optional>
#include <string>

#include "console/terminal/renderer.h"
#include "console/terminal/terminal_size.h"
#include "console/text_screen.h"

namespace console::terminal {

// One write of a display, and where it leaves the cursor.
struct DisplayOutput {
  std::string text;
  bool cursor_mid_line = false;  // not in the first column: the exit starts a new line
};

class SizedFrames {
 public:
  explicit SizedFrames(Renderer& renderer) : renderer_(renderer) {}

  // What to write for `screen` on a terminal of `size` (unknown: taken to
  // fit); nothing while the notice for that very size already stands.
  std::optional<DisplayOutput> next(const TextScreen& screen, std::optional<TerminalSize> size);

  // Whatever the terminal shows is unknown (a resume, a resize): the next
  // output is drawn whole.
  void forget_shown();

  // The notice stands in place of the grid.
  bool notice_shown() const { return notice_shown_.has_value(); }

 private:
  Renderer& renderer_;
  std::optional<TerminalSize> notice_shown_;  // the size the notice names, while shown
};

}  // namespace console::terminal
