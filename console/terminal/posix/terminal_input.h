// TerminalInput: the terminal's input (or a file or pipe in its place), looked at and read for the key source.
//
// Waiting is done in poll(2) on the input and the signals' wake pipe, so that
// a resize or a resume redraws the screen while the program waits for a key,
// and the Esc timeout runs out without a busy loop. The input is seen empty
// only by a look that found nothing: a pseudo-terminal hands over less than a
// read asks for while more still waits, so the size of a read tells nothing.
// Ctrl+C, Ctrl+\ and Ctrl+Z are the terminal's signals, never read, so they
// still work.
#pragma once

#include <unistd.h>

#include <optional>

#include "console/terminal/key_source.h"
#include "console/terminal/posix/terminal_session.h"

namespace console::terminal {

class TerminalInput : public KeyInput {
 public:
  explicit TerminalInput(TerminalSession& session)
      : session_(session), input_is_terminal_(isatty(session.input_fd()) == 1) {}

  InputFound take() override;
  InputWoken wait(std::optional<KeyTime> deadline) override;
  TerminalEvents take_news() override;

 private:
  // What a look that does not wait finds: poll(2)'s events, none when the
  // input holds nothing.
  short look() const;

  TerminalSession& session_;
  bool input_is_terminal_;
  bool unwaitable_ = false;
  short wait_found_ = 0;  // what the last wait found of the input, until a take reads it
};

}  // namespace console::terminal
