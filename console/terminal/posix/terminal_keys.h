// TerminalKeys: keystrokes from the terminal's input (or from a file or pipe on it), decoded by the KeyDecoder.
//
// Waiting is done in poll(2) on the input and the signals' wake pipe, so that
// a resize or a resume redraws the screen while the program waits for a key,
// and the Esc timeout runs out without a busy loop.
//
// Whatever is read while the display shows its "too small" notice in place of
// the grid was typed blind, keys typed ahead included: it is dropped, with any
// sequence the decoder had begun, and the program goes on waiting. So is what
// is read together with the resize that puts the notice up, and what came
// before the frame that takes it down.
// Ctrl+C, Ctrl+\ and Ctrl+Z are the terminal's signals, never read, so they
// still work.
//
// The Esc timeout counts only silence that was seen: a sequence is given up
// when a look at the input, made after its deadline, finds nothing more.
// What a look finds after the program has not looked for a while (a pause, a
// long frame, a stop) waited unread, and the decoder is told so.
#pragma once

#include <optional>

#include "console/keyboard.h"
#include "console/terminal/framed_display.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/key_wait.h"
#include "console/terminal/posix/terminal_session.h"

namespace console::terminal {

class TerminalKeys : public KeystrokeSource {
 public:
  TerminalKeys(TerminalSession& session, FramedDisplay& display) : session_(session), display_(display) {}

  // A key already typed, if any, without waiting; none without a look at
  // the input within a moment of its being seen empty.
  std::optional<Keystroke> poll() override;
  // The next key, waiting as long as it takes. Throws InputEnded at the end
  // of the input (end of file, or EIO once a terminal has hung up).
  Keystroke wait() override;

 private:
  // What the input holds, decoded; typed blind, all of it is dropped.
  void read_input(bool blind, Arrival arrival);
  // One read of it; tells whether more may be waiting (the read took all it
  // could).
  bool read_once(bool blind, Arrival arrival);
  // Looks at the input without waiting, at `now`: whether a read would find
  // something. If it holds nothing, the decoder is told that it was silent
  // until now.
  bool input_ready(KeyTime now);

  TerminalSession& session_;
  FramedDisplay& display_;
  KeyDecoder decoder_;
  InputWatch watch_;
  bool ended_ = false;
};

}  // namespace console::terminal
