// ConsoleKeys: keystrokes from the Windows console's key events, or, when the
// input is a pipe or a file, from its bytes through the same KeyDecoder as on
// POSIX. Waiting is done in WaitForSingleObject on the console input, which
// also brings the resize events that redraw the screen; keys that come while
// the size notice stands are dropped, as they were typed blind. As on POSIX,
// a sequence from a pipe is given up only when the pipe was seen empty after
// its deadline. The decisions live in console_key_wait.h.
#pragma once

#include <chrono>
#include <optional>

#include "console/keyboard.h"
#include "console/terminal/framed_display.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/windows/console_key_events.h"
#include "console/terminal/windows/console_key_wait.h"
#include "console/terminal/windows/console_session.h"

namespace console::terminal {

class ConsoleKeys : public KeystrokeSource {
 public:
  ConsoleKeys(ConsoleSession& session, FramedDisplay& display) : session_(session), display_(display) {}

  // A key already typed, if any, without waiting.
  std::optional<Keystroke> poll() override;
  // The next key, waiting as long as it takes. Throws InputEnded at the end
  // of a piped or redirected input, or when the console cannot be read.
  Keystroke wait() override;

 private:
  // Takes whatever the input holds, waiting at most `timeout` for something
  // to come; none waits as long as it takes. Without `may_wait`, a look that
  // must not wait at all (a poll for keys typed ahead).
  void read_input(std::optional<std::chrono::milliseconds> timeout, bool may_wait);
  void read_console(DWORD timeout_ms);
  void read_bytes(std::optional<std::chrono::milliseconds> timeout, bool may_wait);
  // Whether a read of the pipe has bytes to take, waiting at most `timeout`
  // for them; true when a read is to wait for them itself.
  bool pipe_ready(std::optional<std::chrono::milliseconds> timeout, bool may_wait);
  PipeLook look_into_pipe();
  // The decoder's keys into the queue.
  void take_decoded();
  void add(const Keystroke& key);
  void end_of_input();

  ConsoleSession& session_;
  FramedDisplay& display_;
  ConsoleKeyEvents key_events_;
  KeyDecoder decoder_;
  SightedKeys keys_;
  bool ended_ = false;
  bool peekable_ = true;  // a pipe whose waiting bytes can be counted
};

}  // namespace console::terminal
