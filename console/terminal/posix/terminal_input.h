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

#include <optional>

#include "console/terminal/key_source.h"
#include "console/terminal/posix/terminal_session.h"

namespace console::terminal {

class TerminalInput : public KeyInput {
 public:
  explicit TerminalInput(TerminalSession& session) : session_(session) {}

  InputFound take() override;
  InputWoken wait(std::optional<KeyTime> deadline) override;
  TerminalEvents take_news() override;

 private:
  // Whether the input holds nothing, by a look that does not wait.
  bool empty() const;

  TerminalSession& session_;
  bool unwaitable_ = false;
  bool found_ready_ = false;  // the last wait found the input ready, and no take has read since
};

}  // namespace console::terminal
