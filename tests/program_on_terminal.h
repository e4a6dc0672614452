// ProgramOnTerminal: the built program started on a pseudo-terminal, its screen read through a terminal emulator.
//
// What the session tests share: the start in each of the ways a person or a
// script starts the program, the keys typed, the screen shown, the settings
// read from the terminal's side, and the wait for the program's end.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tests/emulated_terminal.h"
#include "tests/pseudo_terminal.h"

namespace console::terminal {

using Clock = std::chrono::steady_clock;

// Generous, so that a loaded machine never fails a test; nothing waits this
// long when the program behaves.
inline constexpr auto PATIENCE = std::chrono::seconds{10};

// The built program; on a build for another processor, the emulator that runs
// the tests comes first and starts it.
inline constexpr const char* PROGRAM_COMMAND[] = {HANDICAP_PROGRAM_LAUNCHER HANDICAP_PROGRAM, nullptr};
inline constexpr bool THROUGH_EMULATOR = std::size(PROGRAM_COMMAND) > 2;

struct Launch {
  int rows = SCREEN_ROWS;
  int columns = SCREEN_WIDTH;
  bool input_from_pipe = false;   // keys from a pipe, the screen on the terminal
  bool output_to_pipe = false;    // keys from the terminal, the screen through a pipe (| tee)
  bool errors_to_pipe = false;    // standard error kept apart, for errors()
  bool hangup_ignored = false;    // as under nohup
  int closed_descriptor = -1;     // 0, 1 or 2: started with that one closed
  const char* term = "xterm";     // TERM; none when null
  const char* locale = "C.UTF-8";  // LC_ALL
  tcflag_t input_flags = 0;       // set on the terminal before the start, as stty does
};

// The program started on a fresh pseudo-terminal, its output fed into a
// terminal emulator. The test keeps the terminal's own side open too, to read
// its settings at any time, before and after the program.
class ProgramOnTerminal {
 public:
  explicit ProgramOnTerminal(Launch launch = {}) : terminal(launch.rows, launch.columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(launch.rows);
    size.ws_col = static_cast<unsigned short>(launch.columns);
    const PseudoTerminal ends = open_pseudo_terminal(size);
    master_ = ends.master;
    slave_ = ends.slave;
    if (launch.input_flags != 0) {
      termios set{};
      tcgetattr(slave_, &set);
      set.c_iflag |= launch.input_flags;
      tcsetattr(slave_, TCSANOW, &set);
    }
    tcgetattr(slave_, &original);
    int keys[2] = {-1, -1};
    int screen[2] = {-1, -1};
    int errors[2] = {-1, -1};
    if (launch.input_from_pipe && pipe(keys) != 0) throw std::runtime_error("pipe");
    if (launch.output_to_pipe && pipe(screen) != 0) throw std::runtime_error("pipe");
    if (launch.errors_to_pipe && pipe(errors) != 0) throw std::runtime_error("pipe");

    pid = fork();
    if (pid == 0) {
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      dup2(launch.input_from_pipe ? keys[0] : slave_, 0);
      dup2(launch.output_to_pipe ? screen[1] : slave_, 1);
      // An emulator tells of a fatal signal on the standard error, which
      // would land on the screen; the program itself writes there only why
      // a terminal failed, which only the tests that pipe it look for.
      const int errors_to = launch.errors_to_pipe ? errors[1]
                            : THROUGH_EMULATOR   ? open("/dev/null", O_WRONLY)
                                                 : slave_;
      dup2(errors_to, 2);
      for (int fd = 3; fd < 256; ++fd) close(fd);
      if (launch.closed_descriptor >= 0) close(launch.closed_descriptor);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      signal(SIGHUP, launch.hangup_ignored ? SIG_IGN : SIG_DFL);
      const rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);  // the fatal signals below leave no core file
      setenv("LC_ALL", launch.locale, 1);
      if (launch.term != nullptr) {
        setenv("TERM", launch.term, 1);
      } else {
        unsetenv("TERM");
      }
      execvp(PROGRAM_COMMAND[0], const_cast<char* const*>(PROGRAM_COMMAND));
      _exit(127);
    }
    if (launch.input_from_pipe) {
      close(keys[0]);
      input_ = keys[1];
    } else {
      input_ = master_;
    }
    if (launch.output_to_pipe) {
      close(screen[1]);
      output_ = screen[0];
    } else {
      output_ = master_;
    }
    if (launch.errors_to_pipe) {
      close(errors[1]);
      errors_ = errors[0];
    }
  }

  ~ProgramOnTerminal() {
    if (!exited_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (input_ != master_) close(input_);
    if (output_ != master_ && output_ >= 0) close(output_);
    if (errors_ >= 0) close(errors_);
    if (master_ >= 0) close(master_);
    close(slave_);
  }

  void type(std::string_view bytes) {
    if (typed_unread_ == 0) read_before_typing_ = bytes_read();
    typed_unread_ += bytes.size();
    while (!bytes.empty()) {
      const ssize_t n = write(input_, bytes.data(), bytes.size());
      ASSERT_GT(n, 0);
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // Types `bytes` into a program that may already have ended and closed its
  // end of the key pipe: a write that finds no reader is then no fault.
  // SIGPIPE is ignored only around the write, since the programs this test
  // starts inherit what it leaves.
  void type_if_still_running(std::string_view bytes) {
    struct sigaction ignore {};
    struct sigaction before {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &before);
    while (!bytes.empty()) {
      const ssize_t n = write(input_, bytes.data(), bytes.size());
      if (n <= 0) break;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    sigaction(SIGPIPE, &before, nullptr);
  }

  void close_input() {
    close(input_);
    input_ = master_;
  }

  // Stops reading the screen's pipe, as a `tee` that died.
  void close_output_pipe() {
    if (output_ != master_) close(output_);
    output_ = -1;
  }
  // Feeds the emulator what the program wrote to the terminal itself while
  // its screen went through a pipe; tells how many bytes that was.
  std::size_t show_terminal_output() {
    pollfd terminal_side{master_, POLLIN, 0};
    char bytes[4096];
    std::size_t shown = 0;
    while (poll(&terminal_side, 1, 0) > 0) {
      const ssize_t n = read(master_, bytes, sizeof bytes);
      if (n <= 0) break;
      terminal.feed({bytes, static_cast<std::size_t>(n)});
      written_.append(bytes, static_cast<std::size_t>(n));
      shown += static_cast<std::size_t>(n);
    }
    return shown;
  }

  // Closes the terminal's far side, as when a terminal window is closed.
  void hang_up() {
    close(master_);
    if (input_ == master_) input_ = -1;
    if (output_ == master_) output_ = -1;
    master_ = -1;
  }

  // Bytes typed that the program has not read yet.
  int input_waiting() const {
    int count = 0;
    ioctl(slave_, FIONREAD, &count);
    return count;
  }
  // Waits until the program has read everything typed; tells whether it did.
  // Typed bytes reach the terminal's input some time after the write, so an
  // input seen empty may still have them to come: the program must also have
  // read as many bytes since (signals' wake-ups included, which only some
  // tests send), where the system says.
  bool input_taken() {
    const bool taken = show_until([&] {
      const auto read = bytes_read();
      const bool read_enough = !read || !read_before_typing_ || *read - *read_before_typing_ >= typed_unread_;
      return read_enough && input_waiting() == 0;
    });
    if (taken) typed_unread_ = 0;
    return taken;
  }
  // How many bytes the program has read so far, from anything.
  std::optional<std::size_t> bytes_read() const {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    for (std::string field; io >> field;) {
      std::size_t count = 0;
      io >> count;
      if (field == "rchar:") return count;
    }
    return std::nullopt;
  }

  // Stops the terminal's output, as a terminal that does not keep up: the
  // program's next write waits.
  void stop_output() { tcflow(slave_, TCOOFF); }
  void restart_output() { tcflow(slave_, TCOON); }

  // Everything the program wrote on standard error, once it has ended.
  std::string errors() {
    std::string text;
    char bytes[256];
    ssize_t n;
    while (errors_ >= 0 && (n = read(errors_, bytes, sizeof bytes)) > 0) text.append(bytes, static_cast<std::size_t>(n));
    return text;
  }
  // How many bytes the program wrote to the screen so far.
  std::size_t output_bytes() const { return output_bytes_; }
  // Every byte the emulator was fed, from the screen and from the terminal
  // itself, in the order read.
  const std::string& written() const { return written_; }

  void resize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &size);  // the kernel sends the program SIGWINCH
    terminal.resize(rows, columns);
  }

  // Feeds the program's output to the emulator until `done` holds, or the
  // patience runs out; tells which.
  bool show_until(const std::function<bool()>& done) {
    const auto give_up = Clock::now() + PATIENCE;
    while (!done()) {
      if (Clock::now() > give_up) return false;
      read_output(std::chrono::milliseconds{100});
    }
    return true;
  }

  // Waits for the program to end or stop, feeding its output meanwhile, and
  // returns its wait status; none if it is still running after the patience.
  std::optional<int> wait_status(int options = 0) {
    const auto give_up = Clock::now() + PATIENCE;
    while (Clock::now() < give_up) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG | options) == pid) {
        if (!WIFSTOPPED(status)) exited_ = true;
        while (read_output(std::chrono::milliseconds{0})) {
        }
        return status;
      }
      read_output(std::chrono::milliseconds{20});
    }
    return std::nullopt;
  }

  // Stops the program (SIGSTOP, which no handler sees) and waits until it
  // has; tells whether it did.
  bool stop() {
    kill(pid, SIGSTOP);
    const auto status = wait_status(WUNTRACED);
    return status && WIFSTOPPED(*status);
  }

  termios settings() const {
    termios now{};
    tcgetattr(slave_, &now);
    return now;
  }

  bool raw_mode() const {
    const termios now = settings();
    return (now.c_lflag & (ICANON | ECHO)) == 0 && (now.c_iflag & ICRNL) == 0;
  }

  // The characters from `column` on, `text`'s length of them, as ASCII.
  std::string text_at(int row, int column, std::size_t length) const {
    std::string text;
    for (int c = column; c < column + static_cast<int>(length) && c <= terminal.columns(); ++c) {
      const char32_t ch = terminal.cell(row, c).character;
      text += ch == 0 ? ' ' : ch < 128 ? static_cast<char>(ch) : '?';
    }
    return text;
  }
  bool shows(int row, int column, std::string_view text) const {
    return text_at(row, column, text.size()) == text;
  }
  // The first row that holds `text`, 0 when none does.
  int row_showing(std::string_view text) const {
    for (int row = 1; row <= terminal.rows(); ++row) {
      if (text_at(row, 1, static_cast<std::size_t>(terminal.columns())).find(text) != std::string::npos) {
        return row;
      }
    }
    return 0;
  }
  bool shows_anywhere(std::string_view text) const { return row_showing(text) > 0; }
  // Every row, for a failure's message.
  std::string screen_text() const {
    std::string text;
    for (int row = 1; row <= terminal.rows(); ++row) text += terminal.row_text(row) + "\n";
    return text;
  }

  EmulatedTerminal terminal;
  termios original{};
  pid_t pid = -1;

 private:
  // One read of the program's output, waiting up to `timeout` for it.
  bool read_output(std::chrono::milliseconds timeout) {
    if (output_ < 0) {
      poll(nullptr, 0, static_cast<int>(timeout.count()));  // nothing to read: just let the time pass
      return false;
    }
    pollfd output{output_, POLLIN, 0};
    if (poll(&output, 1, static_cast<int>(timeout.count())) <= 0) return false;
    char bytes[4096];
    const ssize_t n = read(output_, bytes, sizeof bytes);
    if (n <= 0) return false;
    terminal.feed({bytes, static_cast<std::size_t>(n)});
    written_.append(bytes, static_cast<std::size_t>(n));
    output_bytes_ += static_cast<std::size_t>(n);
    return true;
  }

  int master_ = -1;
  int slave_ = -1;
  int input_ = -1;
  int output_ = -1;  // where the screen is read from: the terminal, or a pipe
  int errors_ = -1;
  std::size_t output_bytes_ = 0;
  std::string written_;
  bool exited_ = false;
  std::size_t typed_unread_ = 0;  // bytes typed since input_taken() last held
  std::optional<std::size_t> read_before_typing_;
};

// How a wait status says the program ended: exiting with `code`, or ended
// by `signal_number`.
inline bool exited(int wait_status, int code) { return WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == code; }
inline bool killed_by(int wait_status, int signal_number) {
  return WIFSIGNALED(wait_status) && WTERMSIG(wait_status) == signal_number;
}

// The title screen as it waits for its key, one row higher than drawn.
inline bool title_waits(const ProgramOnTerminal& program) {
  return program.shows(2, 25, " A  HORSE RACING PROGRAM") && program.shows(23, 26, "PRESS ANY KEY TO CONTINUE");
}

inline constexpr std::string_view ONE_RACE =
    "x"              // the title screen's key
    "\r"             // the introduction
    "AQUEDUCT\r"     // track
    "12/06\r"        // date
    "3\r"            // race number
    "SEA BISCUIT\r"  // one horse: name,
    "10\r"           // races run,
    "5000\r"         // winnings,
    "3,2,1\r"        // finishes
    "N\r"            // no more horses
    "\r\r\r"         // the three ranking screens
    "N\r";           // no other race

// The size notice of a 60 x 20 terminal.
inline bool notice_shown(const ProgramOnTerminal& program) {
  return program.shows(1, 1, "Terminal too small") && program.shows(2, 1, "needs 80 x 25, has 60 x 20");
}

}  // namespace console::terminal
