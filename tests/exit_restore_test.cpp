// The one restore: run once whatever calls it, the settings put back, and the events signals leave for the program.
//
// The restore is called from std::terminate and from a real stack overflow
// (on the alternate stack) too; the events are those of SIGWINCH and SIGCONT.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>

#include "console/terminal/posix/exit_restore.h"
#include "tests/pseudo_terminal.h"
#include "tests/terminal_settings.h"

namespace console::terminal {
namespace {

constexpr std::string_view CLOSING = "<closing bytes>";

struct Pipe {
  Pipe() {
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    for (const int fd : fds) {
      if (fcntl(fd, F_SETFD, FD_CLOEXEC) != 0 || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
        throw std::runtime_error("fcntl");
      }
    }
  }
  ~Pipe() {
    close(fds[0]);
    close(fds[1]);
  }
  std::string drain() const {
    std::string text;
    char bytes[256];
    ssize_t n;
    while ((n = read(fds[0], bytes, sizeof bytes)) > 0) text.append(bytes, static_cast<std::size_t>(n));
    return text;
  }
  int fds[2] = {-1, -1};
};

TEST(ExitRestore, RestoresOnceWhoeverAsks) {
  Pipe output;
  {
    ExitRestore restore({.output_fd = output.fds[1]});
    restore.write_on_exit(CLOSING);
    EXPECT_EQ(output.drain(), "");
    restore.restore();
    restore.restore();
  }  // and the destructor
  EXPECT_EQ(output.drain(), CLOSING);
}

// So that the shell's prompt after the program starts a line of its own.
TEST(ExitRestore, ALineEndFollowsTheClosingBytesWhenTheCursorStandsMidLine) {
  for (const bool mid_line : {false, true}) {
    Pipe output;
    {
      ExitRestore restore({.output_fd = output.fds[1]});
      restore.write_on_exit(CLOSING);
      restore.set_cursor_mid_line(!mid_line);
      restore.set_cursor_mid_line(mid_line);  // the last word counts
    }
    EXPECT_EQ(output.drain(), std::string(CLOSING) + (mid_line ? "\r\n" : "")) << "mid-line: " << mid_line;
  }
}

TEST(ExitRestore, PutsTheSettingsBack) {
  const auto [master, slave] = open_pseudo_terminal();
  termios original{};
  tcgetattr(slave, &original);
  {
    ExitRestore restore({.output_fd = slave});
    restore.restore_settings_on_exit(slave, original);
    termios raw = original;  // a change in three of the four flag words
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tcsetattr(slave, TCSANOW, &raw);
  }
  termios now{};
  tcgetattr(slave, &now);
  EXPECT_TRUE(same_settings(now, original));
  close(master);
  close(slave);
}

TEST(ExitRestore, OneAtATime) {
  ExitRestore first({});
  EXPECT_THROW(ExitRestore second({}), std::logic_error);
}

TEST(ExitRestore, ResizeAndResumeWakeTheProgram) {
  ExitRestore restore({.job_control = true, .resize = true});
  const auto readable = [&restore] {
    pollfd p{restore.wake_fd(), POLLIN, 0};
    return poll(&p, 1, 0) == 1;
  };
  EXPECT_GT(restore.wake_fd(), STDERR_FILENO);  // never in place of a closed standard descriptor
  EXPECT_FALSE(readable());
  raise(SIGWINCH);
  raise(SIGWINCH);
  EXPECT_TRUE(readable());
  restore.drain_wake();
  EXPECT_FALSE(readable());
  auto events = restore.take_events();
  EXPECT_TRUE(events.resized);
  EXPECT_FALSE(events.resumed);
  raise(SIGCONT);
  raise(SIGWINCH);
  events = restore.take_events();
  EXPECT_TRUE(events.resized && events.resumed);
  events = restore.take_events();
  EXPECT_FALSE(events.resized || events.resumed);
}

// Ctrl+Z gives the terminal back before the program stops, each time, and the
// program hears of the resume. Run as a session of its own, whose stop the
// kernel drops: the handler then returns at once, as after a resume. Ends
// with status 0, or 1 and what went wrong on standard error.
[[noreturn]] void stop_twice() {
  setsid();
  const auto [master, slave] = open_pseudo_terminal();
  termios original{};
  tcgetattr(slave, &original);
  termios raw = original;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  Pipe output;
  ExitRestore restore({.output_fd = output.fds[1], .job_control = true});
  restore.write_on_exit(CLOSING);
  restore.restore_settings_on_exit(slave, original);
  std::string faults;
  for (int stop = 1; stop <= 2; ++stop) {
    tcsetattr(slave, TCSANOW, &raw);
    raise(SIGTSTP);
    termios now{};
    tcgetattr(slave, &now);
    const std::string which = "stop " + std::to_string(stop);
    if (!same_settings(now, original)) faults += which + ": settings not put back; ";
    if (output.drain() != CLOSING) faults += which + ": no closing bytes; ";
    if (!restore.take_events().resumed) faults += which + ": no resume; ";
  }
  std::fputs(faults.c_str(), stderr);
  std::_Exit(faults.empty() ? 0 : 1);
}

TEST(ExitRestoreDeathTest, EveryStopGivesTheTerminalBackFirst) {
  EXPECT_EXIT(stop_twice(), testing::ExitedWithCode(0), "^$");
}

// The C++ run-time's own report of what was thrown still follows the restore.
TEST(ExitRestoreDeathTest, TerminateStillReportsWhatWasThrown) {
  EXPECT_EXIT(
      {
        ExitRestore restore({.output_fd = 2});
        restore.write_on_exit(CLOSING);
        try {
          throw std::runtime_error("a lost horse");
        } catch (...) {
          std::terminate();
        }
      },
      testing::KilledBySignal(SIGABRT), "<closing bytes>(.|\n)*a lost horse");
}

TEST(ExitRestoreDeathTest, TerminateRestoresFirst) {
  EXPECT_EXIT(
      {
        ExitRestore restore({.output_fd = 2});
        restore.write_on_exit(CLOSING);
        std::terminate();
      },
      testing::KilledBySignal(SIGABRT), "<closing bytes>");
}

volatile bool keep_going = true;

int recurse(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (keep_going) return recurse(depth + 1) + frame[0];
  return frame[0];
}

TEST(ExitRestoreDeathTest, AStackOverflowRestoresOnTheAlternateStack) {
  EXPECT_EXIT(
      {
        ExitRestore restore({.output_fd = 2});
        restore.write_on_exit(CLOSING);
        recurse(0);
      },
      testing::KilledBySignal(SIGSEGV), "<closing bytes>");
}

}  // namespace
}  // namespace console::terminal
