// The built program on a pseudo-terminal: what it shows, raw mode, and the settings given back on every way out.
//
// What a terminal emulator shows while it runs, raw mode while it waits, and
// the terminal's settings given back on every way out (the end, SIGTERM,
// Ctrl+C, the end of the input, a hang-up); a stop and resume, a terminal too
// small for the grid, and what the program refuses to start on.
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
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "tests/emulated_terminal.h"
#include "tests/pseudo_terminal.h"
#include "tests/terminal_settings.h"

namespace console::terminal {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Generous, so that a loaded machine never fails a test; nothing waits this
// long when the program behaves.
constexpr auto PATIENCE = 10s;

// The built program; on a build for another processor, the emulator that runs
// the tests comes first and starts it.
constexpr const char* PROGRAM_COMMAND[] = {HANDICAP_PROGRAM_LAUNCHER HANDICAP_PROGRAM, nullptr};
constexpr bool THROUGH_EMULATOR = std::size(PROGRAM_COMMAND) > 2;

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
      read_output(100ms);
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
        while (read_output(0ms)) {
        }
        return status;
      }
      read_output(20ms);
    }
    return std::nullopt;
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
    output_bytes_ += static_cast<std::size_t>(n);
    return true;
  }

  int master_ = -1;
  int slave_ = -1;
  int input_ = -1;
  int output_ = -1;  // where the screen is read from: the terminal, or a pipe
  int errors_ = -1;
  std::size_t output_bytes_ = 0;
  bool exited_ = false;
  std::size_t typed_unread_ = 0;  // bytes typed since input_taken() last held
  std::optional<std::size_t> read_before_typing_;
};

// How a wait status says the program ended: exiting with `code`, or ended
// by `signal_number`.
bool exited(int wait_status, int code) { return WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == code; }
bool killed_by(int wait_status, int signal_number) {
  return WIFSIGNALED(wait_status) && WTERMSIG(wait_status) == signal_number;
}

// The title screen as it waits for its key, one row higher than drawn.
bool title_waits(const ProgramOnTerminal& program) {
  return program.shows(2, 25, " A  HORSE RACING PROGRAM") && program.shows(23, 26, "PRESS ANY KEY TO CONTINUE");
}

constexpr std::string_view ONE_RACE =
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

TEST(ProgramOnTerminal, WaitsInRawModeAndGivesTheTerminalBackAtTheEnd) {
  ProgramOnTerminal program;
  ASSERT_TRUE(program.show_until([&] { return title_waits(program); }));
  EXPECT_TRUE(program.raw_mode());
  EXPECT_FALSE(program.terminal.cursor_visible());
  // The double rules in UTF-8 and the white title line between them.
  EXPECT_EQ(program.terminal.cell(7, 16).character, U'\u2550');
  EXPECT_EQ(program.terminal.cell(9, 65).character, U'\u2550');
  EXPECT_EQ(program.terminal.cell(8, 18).foreground, 15);
  EXPECT_EQ(program.terminal.cell(8, 18).background, 0);
  EXPECT_EQ(program.terminal.cell(2, 26).foreground, 7);

  program.type(ONE_RACE);
  const auto status = program.wait_status();
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_TRUE(exited(*status, 0)) << "wait status " << *status;
  EXPECT_TRUE(same_settings(program.settings(), program.original));
  // The screen keeps the last question, and the cursor shows again where the
  // output stopped: at the start of the row below the answer.
  const int question_row = program.row_showing("ANOTHER RACE TO HANDICAP (Y/N)");
  ASSERT_GT(question_row, 0);
  EXPECT_TRUE(program.terminal.cursor_visible());
  EXPECT_EQ(program.terminal.cursor_row(), question_row + 1);
  EXPECT_EQ(program.terminal.cursor_column(), 1);
}

// A locale whose character set is not UTF-8 gets the line every terminal of
// the VT100 family can draw.
TEST(ProgramOnTerminal, OutsideAUtf8LocaleTheRulesAreTheDecLine) {
  ProgramOnTerminal program({.locale = "C"});
  ASSERT_TRUE(program.show_until([&] { return title_waits(program); }));
  EXPECT_EQ(program.terminal.cell(7, 16).character, U'\u2500');
  EXPECT_EQ(program.terminal.cell(9, 65).character, U'\u2500');
}

// Wherever the output stopped inside a line, the terminal is given back with
// the cursor at the start of the next one, so that the shell's prompt gets a
// line of its own: after a run-time error (its report the last line), the end
// of the input, or a key that ends the program by a signal.
TEST(ProgramOnTerminal, AnExitInsideALineLeavesTheCursorAtTheStartOfTheNext) {
  struct Case {
    const char* what;
    std::string_view keys;
    bool close_the_input;
    std::string_view key_at_the_prompt;  // typed once the last line shows
    std::string_view last_line;          // the line the output stopped in
    bool (*ended_as_expected)(int wait_status);
  };
  const Case cases[] = {
      {"a run-time error", "x\rAQUEDUCT\r12/06\r1E39\r", false, "", "Error 6  at pgm-ctr: ",
       [](int s) { return exited(s, 1); }},
      {"the input ending mid-line", "x\rAQ", true, "", "NAME OF TRACK     ? AQ", [](int s) { return exited(s, 2); }},
      // The key before the end was taken: the introduction stands.
      {"the input ending after the title's key", "x", true, "", "HIT <ENTER> TO START",
       [](int s) { return exited(s, 2); }},
      {"Ctrl+\\ at a prompt", "x\rAQ", false, "\x1c", "NAME OF TRACK     ? AQ",
       [](int s) { return killed_by(s, SIGQUIT); }},
      {"Ctrl+C at a prompt", "x\rAQ", false, "\x03", "NAME OF TRACK     ? AQ",
       [](int s) { return killed_by(s, SIGINT); }},
  };
  for (const Case& c : cases) {
    ProgramOnTerminal program({.input_from_pipe = c.close_the_input});
    ASSERT_TRUE(program.show_until([&] { return title_waits(program); })) << c.what;
    program.type(c.keys);
    if (c.close_the_input) program.close_input();
    if (!c.key_at_the_prompt.empty()) {
      ASSERT_TRUE(program.show_until([&] { return program.shows_anywhere(c.last_line); })) << c.what;
      program.type(c.key_at_the_prompt);
    }
    const auto status = program.wait_status();
    ASSERT_TRUE(status.has_value()) << c.what << ": the program did not end";
    EXPECT_TRUE(c.ended_as_expected(*status)) << c.what << ": wait status " << *status;
    const int row = program.row_showing(c.last_line);
    ASSERT_GT(row, 0) << c.what;
    EXPECT_EQ(program.terminal.cursor_row(), row + 1) << c.what;
    EXPECT_EQ(program.terminal.cursor_column(), 1) << c.what;
    EXPECT_TRUE(program.terminal.cursor_visible()) << c.what;
    EXPECT_TRUE(same_settings(program.settings(), program.original)) << c.what;
  }
}

// Refused before the terminal is touched: one line on standard error, the
// status of a terminal failure, nothing on the screen.
TEST(ProgramOnTerminal, WhatCannotServeIsRefusedAtOnce) {
  struct Case {
    const char* what;
    Launch launch;
    std::string_view message;  // none when standard error itself is closed
  };
  const Case cases[] = {
      {"standard input closed", {.errors_to_pipe = true, .closed_descriptor = 0}, "handicap: standard input is closed\n"},
      {"standard output closed", {.errors_to_pipe = true, .closed_descriptor = 1},
       "handicap: standard output is closed\n"},
      {"standard error closed", {.closed_descriptor = 2}, ""},
      {"TERM=dumb", {.errors_to_pipe = true, .term = "dumb"},
       "handicap: TERM=dumb: the terminal lacks cursor addressing, which the program needs\n"},
  };
  for (const Case& c : cases) {
    ProgramOnTerminal program(c.launch);
    const auto status = program.wait_status();
    ASSERT_TRUE(status.has_value()) << c.what << ": the program did not end";
    EXPECT_TRUE(exited(*status, 3)) << c.what << ": wait status " << *status;
    EXPECT_EQ(program.errors(), c.message) << c.what;
    EXPECT_EQ(program.output_bytes(), 0u) << c.what;
    EXPECT_TRUE(same_settings(program.settings(), program.original)) << c.what;
  }
}

TEST(ProgramOnTerminal, TypedKeysAreEditedOnTheLine) {
  ProgramOnTerminal program;
  ASSERT_TRUE(program.show_until([&] { return title_waits(program); }));
  // Left arrow in two forms, Backspace as DEL, a lone Esc, and a UTF-8 letter
  // the line ignores.
  program.type("x\rAQX\x1b[D\x7fU\xc3\xa9" "E\x1bOD");
  ASSERT_TRUE(program.show_until([&] { return program.shows_anywhere("NAME OF TRACK     ? AU "); }));
  program.type("\x1b");
  ASSERT_TRUE(program.show_until([&] { return program.shows_anywhere("NAME OF TRACK     ?    "); }));
  program.type("BELMONT\r");
  EXPECT_TRUE(program.show_until([&] { return program.shows_anywhere("NAME OF TRACK     ? BELMONT"); }));
  EXPECT_TRUE(program.show_until([&] { return program.shows_anywhere("DATE (DD/MM)"); }));
}

// An Esc typed ahead erases the answer and keeps the keys after it, however
// they came: typed while the program was stopped and read at once, or a
// person's 100 ms apart during the pause after a horse is turned away. Each
// at the name of the horse after one.
TEST(ProgramOnTerminal, AnEscTypedAheadKeepsTheKeysAfterIt) {
  for (const bool in_one_read : {true, false}) {
    const char* how = in_one_read ? "in one read" : "100 ms apart";
    ProgramOnTerminal program;
    ASSERT_TRUE(program.show_until([&] { return title_waits(program); })) << how;
    program.type("x\rAQUEDUCT\r12/06\r3\rNONE\r");
    for (const std::string name : {"PHAR LAP", "ARKLE", "BLUE", "OLD ROWLEY"}) {
      if (in_one_read) {
        kill(program.pid, SIGSTOP);
        const auto stopped = program.wait_status(WUNTRACED);
        ASSERT_TRUE(stopped && WIFSTOPPED(*stopped)) << how;
        program.type("0\rJUNK\x1b" + name + "\r");
        kill(program.pid, SIGCONT);
      } else {
        program.type("0\rJUNK");
        poll(nullptr, 0, 30);  // the little output meanwhile waits in the terminal
        program.type("\x1b");
        poll(nullptr, 0, 100);
        program.type(name + "\r");
      }
      EXPECT_TRUE(program.show_until([&] { return program.shows_anywhere("EVALUATED        ? " + name + " "); }))
          << how << ": " << name << "\n" << program.screen_text();
    }
  }
}

// A session typed ahead through a pipe, longer than one read: the first read
// ends inside Left's bytes, and the start-up pause lies between it and the
// next. Left must still erase the X, and "D" be the date.
TEST(ProgramOnTerminal, AKeyCutByAReadStaysOneKeyAcrossAPause) {
  std::string session = "x\r" + std::string(4086, '\x7f') + "TRACKX\x1b[D\rD\r1\rZED\r1\r1\r1,0,0\rN\r";
  ASSERT_EQ(session.substr(4094, 2), "\x1b[");  // the first read's last two bytes
  ProgramOnTerminal program({.input_from_pipe = true});
  program.type(session);
  program.close_input();
  const auto status = program.wait_status();
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_TRUE(exited(*status, 2)) << "wait status " << *status;
  EXPECT_TRUE(program.shows_anywhere("AT        TRACK ON      D ")) << program.screen_text();
}

TEST(ProgramOnTerminal, EndingSignalsGiveTheTerminalBackAndEndByTheSignal) {
  for (const int signal_number : {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
    ProgramOnTerminal program;
    ASSERT_TRUE(program.show_until([&] { return title_waits(program); }));
    ASSERT_TRUE(program.raw_mode());
    kill(program.pid, signal_number);
    const auto status = program.wait_status();
    ASSERT_TRUE(status.has_value()) << strsignal(signal_number) << ": the program did not end";
    EXPECT_TRUE(killed_by(*status, signal_number))
        << strsignal(signal_number) << ": wait status " << *status;
    EXPECT_TRUE(same_settings(program.settings(), program.original)) << strsignal(signal_number);
    // The screen keeps its content; the cursor shows where the title left it.
    EXPECT_TRUE(title_waits(program)) << strsignal(signal_number);
    EXPECT_TRUE(program.terminal.cursor_visible()) << strsignal(signal_number);
    EXPECT_EQ(program.terminal.cursor_row(), 24) << strsignal(signal_number);
    EXPECT_EQ(program.terminal.cursor_column(), 1) << strsignal(signal_number);
  }
}

TEST(ProgramOnTerminal, AHangUpEndsTheProgram) {
  for (const bool ignored : {false, true}) {
    ProgramOnTerminal program({.hangup_ignored = ignored});
    ASSERT_TRUE(program.show_until([&] { return title_waits(program); }));
    program.hang_up();
    const auto status = program.wait_status();
    ASSERT_TRUE(status.has_value()) << "the program did not end, SIGHUP ignored: " << ignored;
    if (ignored) {
      // Under nohup the read fails instead: the end of the input.
      EXPECT_TRUE(exited(*status, 2)) << "wait status " << *status;
    } else {
      EXPECT_TRUE(killed_by(*status, SIGHUP)) << "wait status " << *status;
    }
  }
}

// Under nohup a hang-up is the end of the input wherever it finds the program:
// in a pause (and the SIGCONT the kernel sends with a hang-up must not take a
// dead terminal back), or in a write the terminal holds up. No message either.
TEST(ProgramOnTerminal, AnIgnoredHangUpEndsTheInputWhereverItLands) {
  for (const bool in_a_pause : {true, false}) {
    const char* where = in_a_pause ? "in a pause" : "in a blocked write";
    ProgramOnTerminal program({.errors_to_pipe = true, .hangup_ignored = true});
    ASSERT_TRUE(program.show_until([&] { return title_waits(program); })) << where;
    if (in_a_pause) {
      program.type("x");  // the start-up pause follows the title's key
      ASSERT_TRUE(program.input_taken()) << where;
    } else {
      program.stop_output();
      program.resize(SCREEN_ROWS, SCREEN_WIDTH + 1);  // a redraw, which now waits
      poll(nullptr, 0, 200);                          // for the program to reach it
    }
    program.hang_up();
    const auto status = program.wait_status();
    ASSERT_TRUE(status.has_value()) << where << ": the program did not end";
    EXPECT_TRUE(exited(*status, 2)) << where << ": wait status " << *status;
    EXPECT_EQ(program.errors(), "") << where;
  }
}

// The same when only one side is the terminal: keys from a pipe with the
// screen on the terminal that hung up, or the screen piped (| tee) with the
// keyboard's terminal gone.
TEST(ProgramOnTerminal, AnIgnoredHangUpEndsTheInputWhicheverSideIsTheTerminal) {
  for (const bool keys_piped : {true, false}) {
    const char* what = keys_piped ? "keys from a pipe" : "the screen through a pipe";
    ProgramOnTerminal program(
        {.input_from_pipe = keys_piped, .output_to_pipe = !keys_piped, .errors_to_pipe = true, .hangup_ignored = true});
    ASSERT_TRUE(program.show_until([&] { return title_waits(program); })) << what;
    program.hang_up();
    if (keys_piped) program.type_if_still_running("x");  // a key whose frame meets the hung-up screen
    const auto status = program.wait_status();
    ASSERT_TRUE(status.has_value()) << what << ": the program did not end";
    EXPECT_TRUE(exited(*status, 2)) << what << ": wait status " << *status;
    EXPECT_EQ(program.errors(), "") << what;
  }
}

TEST(ProgramOnTerminal, ResumingTakesTheTerminalBackAndRedrawsEverything) {
  ProgramOnTerminal program;
  ASSERT_TRUE(program.show_until([&] { return title_waits(program); }));
  kill(program.pid, SIGSTOP);
  const auto stopped = program.wait_status(WUNTRACED);
  ASSERT_TRUE(stopped && WIFSTOPPED(*stopped));
  program.terminal.feed("\x1b[H\x1b[2J");  // forget the screen, to see it drawn again
  ASSERT_FALSE(title_waits(program));
  kill(program.pid, SIGCONT);
  EXPECT_TRUE(program.show_until([&] { return title_waits(program); }));
  EXPECT_TRUE(program.raw_mode());
  // A stop the program never saw must not make raw mode the settings to go
  // back to.
  kill(program.pid, SIGTERM);
  ASSERT_TRUE(program.wait_status().has_value());
  EXPECT_TRUE(same_settings(program.settings(), program.original));
}

// Started as a session leader, the program cannot really stop on Ctrl+Z (the
// kernel drops a stop for an orphaned process group); it must not be left in
// the restored terminal settings either.
TEST(ProgramOnTerminal, CtrlZThatCannotStopLeavesTheProgramRunningInRawMode) {
  ProgramOnTerminal program;
  ASSERT_TRUE(program.show_until([&] { return title_waits(program); }));
  program.terminal.feed("\x1b[H\x1b[2J");
  program.type("\x1a");
  EXPECT_TRUE(program.show_until([&] { return title_waits(program); }));
  EXPECT_TRUE(program.raw_mode());
  program.type("x");
  EXPECT_TRUE(program.show_until([&] { return program.shows_anywhere("HIT <ENTER> TO START"); }));
  kill(program.pid, SIGTERM);
  ASSERT_TRUE(program.wait_status().has_value());
  EXPECT_TRUE(same_settings(program.settings(), program.original));
}

// Whatever the terminal was set to do with the keys before, they reach the
// program as typed: a CR dropped (IGNCR) would lose Enter, a stripped eighth
// bit (ISTRIP) would make letters of UTF-8, and Ctrl+S (IXON) would freeze
// the screen.
TEST(ProgramOnTerminal, KeysArriveAsTypedWhateverTheTerminalWasSetTo) {
  ProgramOnTerminal program({.input_flags = IGNCR | ISTRIP | IXON});
  ASSERT_TRUE(program.show_until([&] { return title_waits(program); }));
  program.type("x\r");
  ASSERT_TRUE(program.show_until([&] { return program.shows_anywhere("NAME OF TRACK     ? "); })) << program.screen_text();
  // Ç, which a line cannot hold, becomes C and BEL with the eighth bit stripped.
  program.type("AQ\x13U\xc3\x87" "EDUCT\r");
  ASSERT_TRUE(program.show_until([&] { return program.shows_anywhere("DATE (DD/MM)"); })) << program.screen_text();
  EXPECT_TRUE(program.shows_anywhere("NAME OF TRACK     ? AQUEDUCT ")) << program.screen_text();
  kill(program.pid, SIGTERM);
  ASSERT_TRUE(program.wait_status().has_value());
  EXPECT_TRUE(same_settings(program.settings(), program.original));
}

bool notice_shown(const ProgramOnTerminal& program) {
  return program.shows(1, 1, "Terminal too small") && program.shows(2, 1, "needs 80 x 25, has 60 x 20");
}

// What is typed while the notice stands was typed blind: it is dropped, and
// the program waits on the screen that comes back.
TEST(ProgramOnTerminal, ATerminalTooSmallShowsANoticeAndTakesNoKeysUntilItIsLargeEnough) {
  ProgramOnTerminal program({.rows = 20, .columns = 60});
  ASSERT_TRUE(program.show_until([&] { return notice_shown(program); }));
  program.type("x\r");
  ASSERT_TRUE(program.input_taken());
  program.resize(30, 100);
  EXPECT_TRUE(program.show_until([&] { return title_waits(program); }));
  EXPECT_FALSE(program.shows_anywhere("Terminal too small"));
  program.type("x");
  EXPECT_TRUE(program.show_until([&] { return program.shows_anywhere("HIT <ENTER> TO START"); }));
}

// The keys typed blind are taken before the frame that ends the notice goes
// out, so that a key typed while that frame is on its way (held up here by a
// terminal that does not keep up) is the first the grid takes.
TEST(ProgramOnTerminal, KeysTypedBlindAreTakenBeforeTheGridIsDrawnAgain) {
  ProgramOnTerminal program({.rows = 20, .columns = 60});
  ASSERT_TRUE(program.show_until([&] { return notice_shown(program); }));
  kill(program.pid, SIGSTOP);
  const auto stopped = program.wait_status(WUNTRACED);
  ASSERT_TRUE(stopped && WIFSTOPPED(*stopped));
  program.type("x\r");
  ASSERT_TRUE(program.show_until([&] { return program.input_waiting() == 2; }));
  program.stop_output();
  program.resize(30, 100);
  kill(program.pid, SIGCONT);
  ASSERT_TRUE(program.input_taken()) << "the keys typed blind wait for the grid to be out";
  program.type("x");
  program.restart_output();
  EXPECT_TRUE(program.show_until([&] { return program.shows_anywhere("HIT <ENTER> TO START"); }));
}

// Keys typed between a shrink and the notice it brings were typed blind as
// well: here they wait, unread, while the program is stopped.
TEST(ProgramOnTerminal, KeysThatComeWithTheShrinkAreDroppedToo) {
  ProgramOnTerminal program;
  ASSERT_TRUE(program.show_until([&] { return title_waits(program); }));
  program.type("x\r");
  ASSERT_TRUE(program.show_until([&] { return program.shows_anywhere("NAME OF TRACK     ? "); }));
  kill(program.pid, SIGSTOP);
  const auto stopped = program.wait_status(WUNTRACED);
  ASSERT_TRUE(stopped && WIFSTOPPED(*stopped));
  program.resize(20, 60);
  program.type("BLIND\r");
  kill(program.pid, SIGCONT);
  ASSERT_TRUE(program.show_until([&] { return notice_shown(program); }));
  ASSERT_TRUE(program.input_taken());
  program.resize(SCREEN_ROWS, SCREEN_WIDTH);
  ASSERT_TRUE(program.show_until([&] { return program.shows_anywhere("NAME OF TRACK     ? "); }));
  program.type("SEEN\r");
  ASSERT_TRUE(program.show_until([&] { return program.shows_anywhere("DATE (DD/MM)"); }));
  EXPECT_TRUE(program.shows_anywhere("NAME OF TRACK     ? SEEN"));
  EXPECT_FALSE(program.shows_anywhere("BLIND"));
}

TEST(ProgramOnTerminal, CtrlZAndCtrlBackslashStillWorkWhileTheNoticeStands) {
  ProgramOnTerminal program({.rows = 20, .columns = 60});
  ASSERT_TRUE(program.show_until([&] { return notice_shown(program); }));
  program.terminal.feed("\x1b[H\x1b[2J");
  program.type("\x1a");  // a stop the kernel drops (see above): the notice is drawn again
  EXPECT_TRUE(program.show_until([&] { return notice_shown(program); }));
  EXPECT_TRUE(program.raw_mode());
  program.type("\x1c");
  const auto status = program.wait_status();
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_TRUE(killed_by(*status, SIGQUIT)) << "wait status " << *status;
  EXPECT_TRUE(same_settings(program.settings(), program.original));
  EXPECT_EQ(program.terminal.cursor_row(), 3);
  EXPECT_EQ(program.terminal.cursor_column(), 1);
}

// A stop gives the terminal back with autowrap on; taken back, it has it off
// again, even while only the notice stands, which redraws no frame.
TEST(ProgramOnTerminal, TakenBackAfterAStopTheTerminalHasAutowrapOffAgain) {
  ProgramOnTerminal program({.rows = 20, .columns = 60});
  ASSERT_TRUE(program.show_until([&] { return notice_shown(program); }));
  program.terminal.feed("\x1b[H\x1b[2J");
  program.type("\x1a");  // a stop the kernel drops, as above
  ASSERT_TRUE(program.show_until([&] { return notice_shown(program); }));
  program.terminal.take_answers();
  program.terminal.feed("\x1b[?7$p");  // DECRQM: is autowrap set?
  EXPECT_EQ(program.terminal.take_answers(), "\x1b[?7;2$y");
}

// handicap | tee log, then Ctrl+C or Ctrl+\: tee dies of the same key, and
// the closing bytes it would have passed on must reach the terminal anyway,
// with the line end that leaves the cursor at the start of the line below the
// answer. The same when the reader went away first (handicap | head -c 10):
// the next frame ends the program by SIGPIPE, with no message.
TEST(ProgramOnTerminal, WithTheScreenPipedTheTerminalIsGivenBackWholeAfterASignal) {
  const struct {
    const char* what;
    std::string_view keys;  // none: a resize, whose redraw meets the closed pipe
    int signal_number;
  } cases[] = {
      {"Ctrl+C", "\x03", SIGINT},
      {"Ctrl+\\", "\x1c", SIGQUIT},
      {"a redraw into the closed pipe", "", SIGPIPE},
  };
  for (const auto& c : cases) {
    ProgramOnTerminal program({.output_to_pipe = true, .errors_to_pipe = true});
    ASSERT_TRUE(program.show_until([&] { return title_waits(program); })) << c.what;
    program.type("x\rTRK");
    ASSERT_TRUE(program.show_until([&] { return program.shows_anywhere("NAME OF TRACK     ? TRK"); })) << c.what;
    const int answer_row = program.row_showing("NAME OF TRACK     ? TRK");
    program.close_output_pipe();
    if (c.keys.empty()) {
      program.resize(SCREEN_ROWS, SCREEN_WIDTH + 1);
    } else {
      program.type(c.keys);
    }
    const auto status = program.wait_status();
    ASSERT_TRUE(status.has_value()) << c.what << ": the program did not end";
    EXPECT_TRUE(killed_by(*status, c.signal_number)) << c.what << ": wait status " << *status;
    // No message of the program's own (an emulator may tell of the signal).
    EXPECT_EQ(program.errors().find("handicap:"), std::string::npos) << c.what;
    program.show_terminal_output();
    EXPECT_TRUE(program.terminal.cursor_visible()) << c.what;
    EXPECT_EQ(program.terminal.cursor_row(), answer_row + 1) << c.what;
    EXPECT_EQ(program.terminal.cursor_column(), 1) << c.what;
    program.terminal.take_answers();
    program.terminal.feed("\x1b[?7$p");  // DECRQM: is autowrap set?
    EXPECT_EQ(program.terminal.take_answers(), "\x1b[?7;1$y") << c.what;
    EXPECT_TRUE(same_settings(program.settings(), program.original)) << c.what;
  }
}

// handicap | tee log to the end of a race: the closing bytes go through the
// pipe only. Sent straight as well, they could reach the terminal while tee
// still copies the last frame, which would then leave autowrap off.
TEST(ProgramOnTerminal, WithTheScreenPipedANormalEndWritesNothingStraightToTheTerminal) {
  ProgramOnTerminal program({.output_to_pipe = true});
  ASSERT_TRUE(program.show_until([&] { return title_waits(program); }));
  program.type(ONE_RACE);
  const auto status = program.wait_status();
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_TRUE(exited(*status, 0)) << "wait status " << *status;
  EXPECT_TRUE(program.terminal.cursor_visible()) << "the closing bytes came through the pipe";
  EXPECT_EQ(program.show_terminal_output(), 0u);
}

// A resize signal that leaves the size as it was (a window manager that
// tells more often than it resizes) changes nothing on the screen.
TEST(ProgramOnTerminal, AResizeToTheSameSizeDrawsNothingAgain) {
  ProgramOnTerminal program;
  ASSERT_TRUE(program.show_until([&] { return title_waits(program); }));
  const auto settle = [&program] {
    const auto until = Clock::now() + 300ms;
    program.show_until([&] { return Clock::now() > until; });
  };
  settle();
  const std::size_t before = program.output_bytes();
  kill(program.pid, SIGWINCH);  // the kernel itself sends none for a size set again
  settle();
  EXPECT_EQ(program.output_bytes(), before);
  program.resize(30, 100);  // a real change: the grid drawn whole again
  EXPECT_TRUE(program.show_until([&] { return program.output_bytes() > before + 1000 && title_waits(program); }));
}

// Output through a pipe (handicap | tee log): the size is the keyboard's terminal's.
TEST(ProgramOnTerminal, WithTheScreenPipedTheSizeIsTheInputTerminals) {
  ProgramOnTerminal program({.rows = 20, .columns = 60, .output_to_pipe = true});
  ASSERT_TRUE(program.show_until([&] { return notice_shown(program); }));
  program.resize(SCREEN_ROWS, SCREEN_WIDTH);
  EXPECT_TRUE(program.show_until([&] { return title_waits(program); }));
}

// In a child: the program on `terminal`, its standard error to `errors_fd`,
// every signal unblocked and TERM=xterm.
[[noreturn]] void exec_program(int terminal, int errors_fd) {
  dup2(terminal, 0);
  dup2(terminal, 1);
  dup2(errors_fd, 2);
  for (int fd = 3; fd < 256; ++fd) close(fd);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  signal(SIGTTOU, SIG_DFL);
  setenv("TERM", "xterm", 1);
  execvp(PROGRAM_COMMAND[0], const_cast<char* const*>(PROGRAM_COMMAND));
  _exit(127);
}

// Reads `fd` until it ends or the patience runs out; tells whether it ended.
bool read_to_the_end(int fd, std::string& text) {
  const auto give_up = Clock::now() + PATIENCE;
  pollfd readable{fd, POLLIN, 0};
  while (Clock::now() < give_up) {
    if (poll(&readable, 1, 100) <= 0) continue;
    char bytes[256];
    const ssize_t n = read(fd, bytes, sizeof bytes);
    if (n <= 0) return true;
    text.append(bytes, static_cast<std::size_t>(n));
  }
  return false;
}

// A job left in the background of its terminal after the shell that started
// it went away (an orphaned process group) may not change the terminal's
// settings: the program says so and ends, rather than trying again for ever.
TEST(ProgramOnTerminal, AnOrphanedBackgroundJobSaysItCannotTakeTheTerminal) {
  const PseudoTerminal ends = open_pseudo_terminal();
  int errors[2] = {-1, -1};
  int pid_pipe[2] = {-1, -1};
  ASSERT_EQ(pipe(errors), 0);
  ASSERT_EQ(pipe(pid_pipe), 0);
  // The session leader keeps the terminal; the job's own leader starts the
  // program in a new process group and leaves, which orphans the group.
  const pid_t session = fork();
  ASSERT_GE(session, 0);
  if (session == 0) {
    setsid();
    ioctl(ends.slave, TIOCSCTTY, 0);
    const pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);
      const pid_t program = fork();
      if (program == 0) exec_program(ends.slave, errors[1]);
      [[maybe_unused]] const ssize_t n = write(pid_pipe[1], &program, sizeof program);
      _exit(0);
    }
    close(errors[1]);  // so that the pipe ends with the program
    waitpid(job, nullptr, 0);
    pause();  // until the test ends it
    _exit(0);
  }
  close(errors[1]);
  close(pid_pipe[1]);
  pid_t program = -1;
  ASSERT_EQ(read(pid_pipe[0], &program, sizeof program), static_cast<ssize_t>(sizeof program));
  std::string message;
  const bool ended = read_to_the_end(errors[0], message);
  if (!ended) kill(program, SIGKILL);
  kill(session, SIGKILL);
  waitpid(session, nullptr, 0);
  for (const int fd : {errors[0], pid_pipe[0], ends.master, ends.slave}) close(fd);
  EXPECT_TRUE(ended) << "the program did not end";
  EXPECT_NE(message.find("handicap: tcsetattr: "), std::string::npos) << message;
}

// Under nohup as a shell's foreground job, a closed terminal window brings
// the program no signal it acts on (the SIGCONT of a hang-up goes to the
// shell): reading the keyboard finds the end of the input, and the program
// ends, quietly.
TEST(ProgramOnTerminal, AsAJobUnderNohupAClosedTerminalEndsTheInput) {
  winsize size{};
  size.ws_row = SCREEN_ROWS;
  size.ws_col = SCREEN_WIDTH;
  const PseudoTerminal ends = open_pseudo_terminal(size);
  int errors[2] = {-1, -1};
  int report[2] = {-1, -1};  // the program's pid, then its wait status
  ASSERT_EQ(pipe(errors), 0);
  ASSERT_EQ(pipe(report), 0);
  const pid_t session = fork();
  ASSERT_GE(session, 0);
  if (session == 0) {
    close(ends.master);  // only the test's copy, so that closing it hangs the terminal up
    setsid();
    ioctl(ends.slave, TIOCSCTTY, 0);
    signal(SIGHUP, SIG_IGN);  // the shell stays to report; the job inherits nohup's SIGHUP
    const pid_t program = fork();
    if (program == 0) {
      setpgid(0, 0);
      signal(SIGTTOU, SIG_IGN);
      tcsetpgrp(ends.slave, getpid());  // the foreground job, as a shell makes it
      exec_program(ends.slave, errors[1]);
    }
    close(errors[1]);
    int status = 0;
    [[maybe_unused]] ssize_t n = write(report[1], &program, sizeof program);
    waitpid(program, &status, 0);
    n = write(report[1], &status, sizeof status);
    _exit(0);
  }
  close(errors[1]);
  close(report[1]);
  pid_t program = -1;
  ASSERT_EQ(read(report[0], &program, sizeof program), static_cast<ssize_t>(sizeof program));
  // The title shows: the program waits for its key.
  std::string screen;
  const auto give_up = Clock::now() + PATIENCE;
  pollfd output{ends.master, POLLIN, 0};
  while (screen.find("PRESS ANY KEY TO CONTINUE") == std::string::npos && Clock::now() < give_up) {
    char bytes[4096];
    if (poll(&output, 1, 100) <= 0) continue;
    const ssize_t n = read(ends.master, bytes, sizeof bytes);
    if (n > 0) screen.append(bytes, static_cast<std::size_t>(n));
  }
  ASSERT_NE(screen.find("PRESS ANY KEY TO CONTINUE"), std::string::npos);
  close(ends.master);
  std::string message;
  const bool ended = read_to_the_end(errors[0], message);
  int status = -1;
  if (ended) {
    ASSERT_EQ(read(report[0], &status, sizeof status), static_cast<ssize_t>(sizeof status));
  } else {
    kill(program, SIGKILL);
  }
  waitpid(session, nullptr, 0);
  for (const int fd : {errors[0], report[0], ends.slave}) close(fd);
  ASSERT_TRUE(ended) << "the program did not end";
  EXPECT_TRUE(exited(status, 2)) << "wait status " << status;
  EXPECT_EQ(message, "");
}

}  // namespace
}  // namespace console::terminal
