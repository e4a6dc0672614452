// TerminalSession: the terminal, owned for the length of the run and left on every way out as it was found.
//
// It puts the keyboard into raw mode when the input is a terminal, sends the
// renderer's opening bytes, takes the terminal back after a stop, tells the
// size, writes frames, and on every way out leaves the terminal as it found it
// (through ExitRestore), with the screen's content kept: no alternate screen
// is used.
//
// Input that is not a terminal (a file or a pipe) gets no terminal calls at
// all; output that is not a terminal still receives every byte, the size is
// then the input terminal's (handicap | tee log), and that terminal gets the
// closing bytes too when the pipe may not pass them on (see ExitRestore).
//
// A terminal that hung up (its window closed, with SIGHUP ignored) took the
// keyboard with it: every call that finds it so throws console::InputEnded,
// wherever the program stands, and nothing tries to take it back.
#pragma once

#include <termios.h>

#include <optional>
#include <string>
#include <string_view>

#include "console/terminal/posix/exit_restore.h"
#include "console/terminal/framed_display.h"
#include "console/terminal/terminal_size.h"

namespace console::terminal {

class TerminalSession : public TerminalOutput {
 public:
  // `start_bytes` go out now and after every resume, `end_bytes` at every
  // exit and every stop.
  TerminalSession(std::string start_bytes, std::string end_bytes, int input_fd = 0, int output_fd = 1);
  ~TerminalSession() override;
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Gives the terminal back now (the destructor does it too; once is enough).
  void end();

  // Writes all of `bytes`, in one write(2) unless the descriptor takes less,
  // going on after short writes and interruptions. Throws InputEnded after a
  // hang-up, std::system_error when the output is otherwise gone.
  void write(std::string_view bytes) override;
  void set_cursor_mid_line(bool mid_line) override { exit_->set_cursor_mid_line(mid_line); }

  // The size of the output terminal, or of the input terminal when the output
  // is not one; none when neither is a terminal or it does not say, and any
  // size will do. Asked of the terminal at the start and after every resize
  // or resume that take_events() reports, not at every call.
  std::optional<TerminalSize> size() const override { return size_; }

  int input_fd() const { return input_fd_; }
  // The signal handling's wake pipe (ExitRestore's): readable whenever a
  // signal has brought something for take_events().
  int wake_fd() const { return exit_->wake_fd(); }
  void drain_wake_fd() { exit_->drain_wake(); }
  // The keys typed ahead of a stop, kept for the program (ExitRestore's).
  std::string take_typed_ahead() { return exit_->take_typed_ahead(); }

  // What the signals brought since the last call, without a system call when
  // they brought nothing. After a resume the terminal is taken back here: its
  // settings saved afresh, raw mode and the opening bytes again.
  TerminalEvents take_events() override;

 private:
  void enter_raw_mode();
  std::optional<TerminalSize> ask_size() const;
  // Throws what a failed terminal call on `fd` means: InputEnded when the
  // terminal hung up, else std::system_error for `what` and errno.
  [[noreturn]] void fail(const char* what, int fd) const;

  int input_fd_;
  int output_fd_;
  bool input_is_terminal_;
  bool output_is_terminal_;
  int size_fd_;  // the terminal the size is asked of; -1 for none
  std::optional<TerminalSize> size_;
  std::optional<termios> raw_;  // the raw mode as last set, none before
  std::string start_bytes_;
  std::string end_bytes_;
  std::optional<ExitRestore> exit_;
};

}  // namespace console::terminal
