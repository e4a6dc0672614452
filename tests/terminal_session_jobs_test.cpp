// The program as a shell's job: in the background of a terminal left behind, and under nohup.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "tests/emulated_terminal.h"
#include "tests/program_on_terminal.h"
#include "tests/pseudo_terminal.h"

namespace console::terminal {
namespace {

using namespace std::chrono_literals;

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
      const pid_t leader = getpid();
      const pid_t program = fork();
      if (program == 0) {
        // Not before the leader has gone: until then the group is not yet
        // orphaned, and a busy machine could let the program reach the
        // terminal first, where it would be stopped instead of refused.
        while (getppid() == leader) usleep(1000);
        exec_program(ends.slave, errors[1]);
      }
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

// A job-control shell on a pseudo-terminal of its own, and what it shows.
class ShellOnTerminal {
 public:
  ShellOnTerminal() {
    winsize size{};
    size.ws_row = SCREEN_ROWS;
    size.ws_col = SCREEN_WIDTH;
    ends_ = open_pseudo_terminal(size);
    shell_ = fork();
    if (shell_ == 0) {
      setsid();
      ioctl(ends_.slave, TIOCSCTTY, 0);
      for (const int fd : {0, 1, 2}) dup2(ends_.slave, fd);
      for (int fd = 3; fd < 256; ++fd) close(fd);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      setenv("TERM", "xterm", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      setenv("PS1", "$ ", 1);
      setenv("HISTFILE", "/dev/null", 1);
      execlp("bash", "bash", "--norc", "--noprofile", "-i", nullptr);
      _exit(127);
    }
  }
  ~ShellOnTerminal() {
    kill(shell_, SIGKILL);
    waitpid(shell_, nullptr, 0);
    close(ends_.master);
    close(ends_.slave);
  }

  void type(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = write(ends_.master, bytes.data(), bytes.size());
      ASSERT_GT(n, 0);
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  // Feeds what the shell and its jobs write to the emulator until a row
  // holds `text`; tells whether one did in time.
  bool show_until(std::string_view text) {
    const auto give_up = Clock::now() + PATIENCE;
    pollfd output{ends_.master, POLLIN, 0};
    while (!shows(text)) {
      if (Clock::now() > give_up) return false;
      if (poll(&output, 1, 100) <= 0) continue;
      char bytes[4096];
      const ssize_t n = read(ends_.master, bytes, sizeof bytes);
      if (n > 0) terminal_.feed({bytes, static_cast<std::size_t>(n)});
    }
    return true;
  }
  bool shows(std::string_view text) const { return screen_text().find(text) != std::string::npos; }
  std::string screen_text() const {
    std::string text;
    for (int row = 1; row <= SCREEN_ROWS; ++row) text += terminal_.row_text(row) + "\n";
    return text;
  }

 private:
  PseudoTerminal ends_;
  pid_t shell_ = -1;
  EmulatedTerminal terminal_;
};

// Keys typed ahead of Ctrl+Z, at a shell as a person types it, then `fg`:
// they are the program's after the resume, and the shell never saw them.
TEST(ProgramOnTerminal, KeysTypedAheadOfCtrlZAreThereAfterFg) {
  ShellOnTerminal shell;
  ASSERT_TRUE(shell.show_until("$ ")) << shell.screen_text();
  std::string command;
  for (const char* part : PROGRAM_COMMAND) {
    if (part != nullptr) command += std::string("'") + part + "' ";
  }
  shell.type(command + "\r");
  ASSERT_TRUE(shell.show_until("PRESS ANY KEY TO CONTINUE")) << shell.screen_text();
  // One write: the stop comes before the program can read a key of it.
  shell.type("x\rBELMONT\x1a");
  ASSERT_TRUE(shell.show_until("Stopped")) << shell.screen_text();
  shell.type("fg\r");
  EXPECT_TRUE(shell.show_until("NAME OF TRACK     ? BELMONT")) << shell.screen_text();
  // Keys typed ahead of Ctrl+C go with the program, as ever: none reaches
  // the shell.
  shell.type("\rXYZZY\r\x03");
  ASSERT_TRUE(shell.show_until("\n$ ")) << "the shell's prompt, the program gone\n" << shell.screen_text();
  shell.type("echo DONE\r");
  ASSERT_TRUE(shell.show_until("\nDONE")) << shell.screen_text();
  EXPECT_FALSE(shell.shows("XYZZY")) << shell.screen_text();
}

}  // namespace
}  // namespace console::terminal
