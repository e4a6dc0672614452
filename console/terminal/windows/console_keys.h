// ConsoleKeys: keystrokes from the Windows console's key events, or, when the
// input is a pipe or a file, from its bytes through the same KeyDecoder as on
// POSIX. Waiting is done in WaitForSingleObject on the console input, which
// also brings the resize events that redraw the screen; keys that come while
// the size notice stands are dropped, as they were typed blind.
#pragma once

#include <chrono>
#include <deque>
#include <optional>

#include "console/keyboard.h"
#include "console/terminal/framed_display.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/windows/console_key_events.h"
#include "console/terminal/windows/console_session.h"

namespace console::terminal {

// How often the window's size is looked at while the notice stands: a
// console reports a change of its buffer, not of its window's height.
inline constexpr std::chrono::milliseconds NOTICE_SIZE_CHECK{250};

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
  // to come; none waits as long as it takes.
  void read_input(std::optional<std::chrono::milliseconds> timeout);
  void read_console(DWORD timeout_ms);
  void read_bytes(std::optional<std::chrono::milliseconds> timeout);
  // Whether a read of the pipe has bytes to take, waiting at most `timeout`
  // for them; true when a read is to wait for them itself.
  bool pipe_ready(std::optional<std::chrono::milliseconds> timeout);
  // The decoder's keys into the queue.
  void take_decoded();
  void add(const Keystroke& key);
  void end_of_input();

  ConsoleSession& session_;
  FramedDisplay& display_;
  ConsoleKeyEvents key_events_;
  KeyDecoder decoder_;
  std::deque<Keystroke> keys_;
  bool ended_ = false;
  bool peekable_ = true;  // a pipe whose waiting bytes can be counted
};

}  // namespace console::terminal
