// ConsoleInput: the Windows console's key events, or the bytes of a pipe or file in its place, for the key source.
//
// Waiting is done in WaitForSingleObject on the console input, which also
// brings the resize events that redraw the screen, and in looks and sleeps
// on a pipe, which cannot be waited on with a timeout. The decisions live in
// console_key_wait.h.
#pragma once

#include <chrono>
#include <optional>

#include "console/terminal/framed_display.h"
#include "console/terminal/key_source.h"
#include "console/terminal/windows/console_key_events.h"
#include "console/terminal/windows/console_key_wait.h"
#include "console/terminal/windows/console_session.h"

namespace console::terminal {

class ConsoleInput : public KeyInput {
 public:
  // The display only tells whether its notice stands: a console reports a
  // change of its buffer, not of its window, so then its size is looked at
  // every NOTICE_SIZE_CHECK.
  ConsoleInput(ConsoleSession& session, const FramedDisplay& display) : session_(session), display_(display) {}

  InputFound take() override;
  InputWoken wait(std::optional<KeyTime> deadline) override;

 private:
  InputFound take_console_events();
  InputFound take_bytes();
  // Waits on the pipe at most `timeout`; true when a read has bytes to take,
  // or the end to tell.
  bool wait_on_pipe(std::optional<std::chrono::milliseconds> timeout, std::optional<KeyTime> deadline);
  PipeLook look_into_pipe();

  ConsoleSession& session_;
  const FramedDisplay& display_;
  ConsoleKeyEvents key_events_;
  // What a wait on a pipe that cannot be looked into read, since only a read
  // waits on it; taken by the next take().
  std::optional<InputFound> read_by_wait_;
  bool peekable_ = true;  // a pipe whose waiting bytes can be counted
};

}  // namespace console::terminal
