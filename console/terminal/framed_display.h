// FramedDisplay: the console's display on any back end, one write a frame, a notice while the terminal is too small.
//
// Each present sends the renderer's frame in one write; while the terminal is
// smaller than the grid it shows a short notice instead, written once for
// each size, and the grid comes back whole as soon as it fits again. While
// the notice stands the user sees no screen to answer, so a back end's keys
// take nothing typed then (notice_shown()).
//
// A back end gives it only what differs between terminals (TerminalOutput).
// What the terminal may have done meanwhile (a resume after a stop, a resize)
// reaches it as TerminalEvents: those its output collects (POSIX signals) are
// taken before every frame, and the key source (KeySource), while it waits,
// asks for the same catch-up with whatever events its input learnt itself
// (the Windows console's resize events).
#pragma once

#include <optional>
#include <string_view>

#include "console/display.h"
#include "console/terminal/renderer.h"
#include "console/terminal/terminal_events.h"
#include "console/terminal/terminal_size.h"
#include "console/text_screen.h"

namespace console::terminal {

// What a FramedDisplay needs of the terminal it draws on.
class TerminalOutput {
 public:
  virtual ~TerminalOutput() = default;
  // What the terminal's own notices brought since the last call; none on a
  // back end whose events come with its keys.
  virtual TerminalEvents take_events() { return {}; }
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

  // Catches up with the output's events, then draws `screen`.
  void present(const TextScreen& screen) override;

  // Catches up with the events `learnt` and the output's, then draws the last
  // screen presented again: whole where what the terminal shows is unknown,
  // else what changed since the last frame, the notice for a new size too
  // small, or nothing at all. Tells which events there were.
  TerminalEvents catch_up(TerminalEvents learnt = {});

  // The notice stands in place of the grid.
  bool notice_shown() const { return notice_shown_.has_value(); }

 private:
  void draw_again();
  // The next frame or notice is drawn whole.
  void forget_shown();

  TerminalOutput& output_;
  Renderer& renderer_;
  const TextScreen* screen_ = nullptr;        // the screen last presented
  std::optional<TerminalSize> notice_shown_;  // the size the notice names, while shown
  std::optional<TerminalSize> drawn_for_;     // the size at the last frame or notice
};

}  // namespace console::terminal
