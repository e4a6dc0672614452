// TerminalDisplay: the console's display on the real terminal, one write a frame, a notice while it is too small.
//
// Each present sends the renderer's frame in one write; while the terminal is
// smaller than the grid it shows a short notice instead, and the grid comes
// back whole as soon as the terminal is large enough again. While the notice
// stands the user sees no screen to answer, so the keys take nothing typed
// then (notice_shown()).
#pragma once

#include "console/display.h"
#include "console/terminal/renderer.h"
#include "console/terminal/sized_frames.h"
#include "console/terminal/terminal_session.h"

namespace console::terminal {

class TerminalDisplay : public Display {
 public:
  TerminalDisplay(TerminalSession& session, Renderer& renderer) : session_(session), frames_(renderer) {}

  void present(const TextScreen& screen) override;

  // Catches up with a resume or a resize while the program waits for a key,
  // drawing the last screen presented again.
  void refresh();

  // The notice stands in place of the grid.
  bool notice_shown() const { return frames_.notice_shown(); }

 private:
  void catch_up();
  void draw();

  TerminalSession& session_;
  SizedFrames frames_;
  const TextScreen* screen_ = nullptr;  // the screen last presented
};

}  // namespace console::terminal
