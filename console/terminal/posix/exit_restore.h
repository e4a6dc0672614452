// ExitRestore: the one restore of the terminal that every way out goes through, and the signal handlers that call it.
//
// The ways out are the normal end, an exception, std::terminate, and the
// signals that end or stop the program. When the output is a pipe to a
// program that writes to the terminal (handicap | tee log), the closing bytes
// and the line end after them also go straight to the terminal on a way out
// by a signal, which may end that program too, and whenever the pipe refused
// them.
//
// What must be undone is registered right where the change is made: the saved
// terminal settings before raw mode is entered, the closing bytes before the
// opening ones are sent. A handler only writes those bytes and puts the
// settings back (both async-signal-safe), then lets the signal take its
// default course, so the exit status is the one the signal always gives.
//
// Signals handled, each only where it is not ignored (so nohup keeps working):
//   SIGTERM SIGHUP SIGINT SIGQUIT SIGPIPE SIGALRM SIGUSR1 SIGUSR2 SIGXCPU
//   SIGXFSZ           restore, then the default action (the program ends)
//   SIGSEGV (on its own stack) SIGBUS SIGFPE SIGILL SIGABRT SIGSYS
//                     the same
//   SIGTSTP           keep the keys typed ahead, restore, stop; on waking the
//                     handler is put back and the program told to take the
//                     terminal back
//   SIGCONT, SIGWINCH a flag and a byte down the wake pipe, nothing more
//
// The wake pipe is this object's own: a poll(2) on wake_fd() ends when one of
// those signals comes, and take_events() then tells which.
//
// There can be one ExitRestore at a time: signal handlers can reach only
// what one file-static HandlerState holds. The flags a handler sets, and the
// one the program sets after every frame, are lock-free atomics, so that
// neither side needs to hold signals off for them: a key costs no
// sigprocmask(2).
#pragma once

#include <signal.h>
#include <termios.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal/terminal_events.h"

namespace console::terminal {

class ExitRestore {
 public:
  // `output_fd` receives the closing bytes.
  struct Options {
    int output_fd = 1;
    // The terminal to give the closing bytes to as well when the output is
    // not a terminal; -1 for none.
    int terminal_fd = -1;
    bool job_control = false;  // handle SIGTSTP and SIGCONT
    bool resize = false;       // handle SIGWINCH
  };
  // Throws std::system_error when the wake pipe cannot be made, and
  // std::logic_error while another ExitRestore exists.
  explicit ExitRestore(const Options& options);
  // Restores the terminal, then puts back the handlers found at the start.
  ~ExitRestore();
  ExitRestore(const ExitRestore&) = delete;
  ExitRestore& operator=(const ExitRestore&) = delete;

  // At every exit (and every stop) `settings` go back on `fd`. Called again
  // after a resume, with the settings saved afresh.
  void restore_settings_on_exit(int fd, const termios& settings);
  // At every exit (and every stop) `bytes` are written to the output. The
  // bytes are kept by address and must outlive this object.
  void write_on_exit(std::string_view bytes);
  // Whether the cursor now stands past the start of its line. If it does at
  // an exit (or a stop), a CR LF follows the closing bytes, so that whatever
  // the shell writes next starts a line of its own.
  void set_cursor_mid_line(bool mid_line);

  // Restores the terminal now; every later call, and every signal after it,
  // finds nothing left to do.
  void restore();

  // What the signals brought since the last call: a resume for SIGCONT, a
  // resize for SIGWINCH. Takes no system call.
  TerminalEvents take_events();

  // The keys that waited unread on the terminal when the program stopped,
  // taken from it before the stop gave it back; empty when there were none.
  // Takes no system call when there were none.
  std::string take_typed_ahead();

  // Readable whenever a signal has brought something for take_events().
  int wake_fd() const { return wake_.read_fd; }
  // Empties the wake pipe; for when poll(2) has found it readable.
  void drain_wake();

 private:
  // The self-pipe the handlers write to: both ends above the standard three,
  // closed on exec and non-blocking, so that a handler never waits on it.
  struct WakePipe {
    WakePipe();
    ~WakePipe();
    WakePipe(const WakePipe&) = delete;
    WakePipe& operator=(const WakePipe&) = delete;
    int read_fd = -1;
    int write_fd = -1;
  };

  WakePipe wake_;
  struct Installed;  // a signal and the action it had before
  std::vector<Installed> installed_;
  std::unique_ptr<char[]> alternate_stack_;  // where SIGSEGV's handler runs
  stack_t previous_stack_{};
};

}  // namespace console::terminal
