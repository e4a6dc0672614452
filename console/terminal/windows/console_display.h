// ConsoleDisplay: the console's display in the Windows console. Each present
// sends the renderer's frame in one write; while the window is smaller than
// the grid it shows the same notice as the POSIX terminal instead, and the
// grid comes back whole as soon as the window is large enough again.
#pragma once

#include "console/display.h"
#include "console/terminal/renderer.h"
#include "console/terminal/sized_frames.h"
#include "console/terminal/windows/console_session.h"

namespace console::terminal {

class ConsoleDisplay : public Display {
 public:
  ConsoleDisplay(ConsoleSession& session, Renderer& renderer) : session_(session), frames_(renderer) {}

  void present(const TextScreen& screen) override;

  // After a resize event: whatever the console shows is unknown, so the last
  // screen presented is drawn again whole.
  void redraw();

  // While the notice stands: the grid again once the window has changed.
  void check_size();

  // The notice stands instead of the grid: nothing the user types now was
  // typed at a screen they could see.
  bool notice_shown() const { return frames_.notice_shown(); }

 private:
  void draw();

  ConsoleSession& session_;
  SizedFrames frames_;
  const TextScreen* screen_ = nullptr;  // the screen last presented
};

}  // namespace console::terminal
