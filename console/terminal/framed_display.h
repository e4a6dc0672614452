// FramedDisplay: the console's display on any back end, one write a frame, a notice while the terminal is too small.
//
// Each present sends the renderer's frame in one write; while the terminal is
// smaller than the grid it shows a short notice instead, written once for
// each size, and the grid comes back whole as soon as it fits again. While
// the notice stands the user sees no screen to answer, so a back end's keys
// take nothing typed then (notice_shown()).
//
// A back end gives it only what differs between terminals (TerminalOutput)
// and keeps its own catch-up: whichever of its events mean that what the
// terminal shows is unknown (forget_shown()) or that it was resized
// (resized()), and when to draw the last screen again (draw_again()).
#pragma once

#include <optional>
#include <string_view>

#include "console/display.h"
#include "console/terminal/renderer.h"
#include "console/terminal/terminal_size.h"
#include "console/text_screen.h"

namespace console::terminal {

// What a FramedDisplay needs of the terminal it draws on.
class TerminalOutput {
 public:
  virtual ~TerminalOutput() = default;
  // The terminal's size; none when it does not say, and any size will do.
  virtual std::optional<TerminalSize> size() const = 0;
  // Where the cursor stands after the next write: past the start of its line
  // or not, so that the terminal is given back at the start of a line.
  virtual void set_cursor_mid_line(bool mid_line) = 0;
  // Writes all of `bytes`, or throws.
  virtual void write(std::string_view bytes) = 0;
};

class FramedDisplay : public Display {
 public:
  FramedDisplay(TerminalOutput& output, Renderer& renderer) : output_(output), renderer_(renderer) {}

  void present(const TextScreen& screen) override;

  // The last screen presented, again: what changed since the last frame, the
  // notice for a new size too small, or nothing at all.
  void draw_again();

  // Whatever the terminal shows is unknown (a resume, a resize): the next
  // frame or notice is drawn whole.
  void forget_shown();
  // The terminal says it was resized: what it shows is taken as unknown
  // unless its size is still the one last drawn for.
  void resized();

  // The notice stands in place of the grid.
  bool notice_shown() const { return notice_shown_.has_value(); }

 private:
  TerminalOutput& output_;
  Renderer& renderer_;
  const TextScreen* screen_ = nullptr;        // the screen last presented
  std::optional<TerminalSize> notice_shown_;  // the size the notice names, while shown
  std::optional<TerminalSize> drawn_for_;     // the size at the last frame or notice
};

}  // namespace console::terminal
