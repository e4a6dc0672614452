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
