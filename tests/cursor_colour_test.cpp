// The built program on a pseudo-terminal: the cursor's colour set at the start and the terminal's own given back on every way out.
//
// Read from the bytes the program writes: a terminal that draws its own
// cursor in black shows none on the grid's black cells, and one left with
// the grid's colour keeps it in the shell after the program.
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/text_screen.h"
#include "tests/pseudo_terminal.h"

namespace console::terminal {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto PATIENCE = 10s;  // nothing waits this long when the program behaves
constexpr const char* PROGRAM_COMMAND[] = {HANDICAP_PROGRAM_LAUNCHER HANDICAP_PROGRAM, nullptr};

constexpr std::string_view GRID_CURSOR = "\x1b]12;rgb:aa/aa/aa\x1b\\";
constexpr std::string_view OWN_CURSOR = "\x1b]112\x1b\\";
constexpr std::string_view TITLE_WAITS = "PRESS ANY KEY TO CONTINUE";

// The program on a fresh pseudo-terminal of 80 x 25, everything it writes
// kept; its screen through a pipe (handicap | tee log) where asked.
class ProgramOutput {
 public:
  explicit ProgramOutput(bool screen_piped = false) {
    winsize size{};
    size.ws_row = SCREEN_ROWS;
    size.ws_col = SCREEN_WIDTH;
    const PseudoTerminal ends = open_pseudo_terminal(size);
    master_ = ends.master;
    int screen[2] = {-1, -1};
    if (screen_piped && pipe(screen) != 0) throw std::runtime_error("pipe");
    pid = fork();
    if (pid == 0) {
      setsid();
      ioctl(ends.slave, TIOCSCTTY, 0);
      dup2(ends.slave, 0);
      dup2(screen_piped ? screen[1] : ends.slave, 1);
      dup2(ends.slave, 2);
      for (int fd = 3; fd < 256; ++fd) close(fd);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      signal(SIGHUP, SIG_DFL);
      const rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      setenv("LC_ALL", "C.UTF-8", 1);
      setenv("TERM", "xterm", 1);
      execvp(PROGRAM_COMMAND[0], const_cast<char* const*>(PROGRAM_COMMAND));
      _exit(127);
    }
    close(ends.slave);
    output_ = master_;
    if (screen_piped) {
      close(screen[1]);
      output_ = screen[0];
    }
  }
  ~ProgramOutput() {
    if (!ended_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (output_ != master_) close(output_);
    close(master_);
  }
  ProgramOutput(const ProgramOutput&) = delete;
  ProgramOutput& operator=(const ProgramOutput&) = delete;

  void type(std::string_view keys) {
    while (!keys.empty()) {
      const ssize_t n = write(master_, keys.data(), keys.size());
      ASSERT_GT(n, 0);
      keys.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  // Reads until `text` has come after what the last wait found, or the patience runs out; tells which.
  bool wait_for(std::string_view text) {
    const auto give_up = Clock::now() + PATIENCE;
    auto found = bytes.find(text, mark_);
    while (found == std::string::npos) {
      if (Clock::now() > give_up) return false;
      read_some(100);
      found = bytes.find(text, mark_);
    }
    mark_ = found + text.size();
    return true;
  }
  // Stops reading the screen's pipe, as a `tee` that Ctrl+C ends too, and
  // reads what the program writes straight to the terminal instead.
  void read_the_terminal() { output_ = master_; }
  // Reads until the program has ended, and everything it wrote; tells whether it did.
  bool wait_end() {
    const auto give_up = Clock::now() + PATIENCE;
    while (Clock::now() < give_up) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) {
        ended_ = true;
        while (read_some(0)) {
        }
        return true;
      }
      read_some(20);
    }
    return false;
  }

  pid_t pid = -1;
  std::string bytes;  // all the program wrote

 private:
  bool read_some(int timeout_ms) {
    pollfd output{output_, POLLIN, 0};
    if (poll(&output, 1, timeout_ms) <= 0) return false;
    char chunk[4096];
    const ssize_t n = read(output_, chunk, sizeof chunk);
    if (n <= 0) return false;
    bytes.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

  int master_ = -1;
  int output_ = -1;  // where the screen is read from: the terminal, or a pipe
  std::size_t mark_ = 0;
  bool ended_ = false;
};

// The cursor's colour as the terminal has it after `bytes`: the grid's, or
// (none) its own.
std::optional<std::string_view> cursor_colour_after(std::string_view bytes) {
  const auto set = bytes.rfind(GRID_CURSOR);
  const auto reset = bytes.rfind(OWN_CURSOR);
  if (set == std::string_view::npos || (reset != std::string_view::npos && reset > set)) return std::nullopt;
  return "grid";
}

constexpr std::string_view ONE_RACE = "x\rAQUEDUCT\r12/06\r3\rSEA BISCUIT\r10\r5000\r3,2,1\rN\r\r\r\rN\r";

TEST(CursorColour, IsTheGridsFromTheStartAndTheTerminalsOwnAgainOnEveryWayOut) {
  const struct {
    const char* way;
    std::function<void(ProgramOutput&)> out;
  } ways[] = {
      {"the last answer N", [](ProgramOutput& p) { p.type(ONE_RACE); }},
      {"a run-time error", [](ProgramOutput& p) { p.type("x\rAQUEDUCT\r12/06\r1E39\r"); }},
      {"Ctrl+C", [](ProgramOutput& p) { p.type("\x03"); }},
      {"Ctrl+\\", [](ProgramOutput& p) { p.type("\x1c"); }},
      {"SIGTERM", [](ProgramOutput& p) { kill(p.pid, SIGTERM); }},
      {"SIGHUP", [](ProgramOutput& p) { kill(p.pid, SIGHUP); }},
      {"SIGSEGV", [](ProgramOutput& p) { kill(p.pid, SIGSEGV); }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    ProgramOutput program;
    ASSERT_TRUE(program.wait_for(TITLE_WAITS));
    const auto title = program.bytes.find(TITLE_WAITS);
    EXPECT_EQ(cursor_colour_after(std::string_view(program.bytes).substr(0, title)), "grid")
        << "set before the first frame";
    w.out(program);
    ASSERT_TRUE(program.wait_end());
    EXPECT_EQ(cursor_colour_after(program.bytes), std::nullopt);
  }
}

// With the screen piped, Ctrl+C ends the reader of the pipe too, which then
// never passes on what the program wrote there last: the terminal gets its own
// cursor colour back straight from the program.
TEST(CursorColour, WithTheScreenPipedCtrlCGivesTheTerminalItsOwnBackStraight) {
  ProgramOutput program(true);
  ASSERT_TRUE(program.wait_for(TITLE_WAITS));
  program.read_the_terminal();
  const std::size_t before = program.bytes.size();
  program.type("\x03");
  ASSERT_TRUE(program.wait_end());
  EXPECT_NE(program.bytes.find(OWN_CURSOR, before), std::string::npos);
}

// Ctrl+Z gives the shell the terminal's own cursor, and going on takes the
// grid's again. Started as a session leader, the program cannot really stop
// (the kernel drops a stop for an orphaned process group), so it goes on at once.
TEST(CursorColour, AStopGivesTheTerminalsOwnBackAndTheResumeSetsTheGridsAgain) {
  ProgramOutput program;
  ASSERT_TRUE(program.wait_for(TITLE_WAITS));
  program.type("\x1a");
  ASSERT_TRUE(program.wait_for(OWN_CURSOR));
  ASSERT_TRUE(program.wait_for(GRID_CURSOR));
  ASSERT_TRUE(program.wait_for(TITLE_WAITS)) << "the title drawn again after the resume";
  program.type("x");
  ASSERT_TRUE(program.wait_for("HIT <ENTER> TO START"));
  EXPECT_EQ(cursor_colour_after(program.bytes), "grid");
}

}  // namespace
}  // namespace console::terminal
