// The one restore: run once whatever calls it, the settings put back, and the events signals leave for the program.
//
// The restore is called from std::terminate and from a real stack overflow
// (on the alternate stack) too; the events are those of SIGWINCH and SIGCONT.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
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

// A resize storm may leave exactly a full read of wakes in the pipe: the drain
// must find it empty then, not wait on it, and no handler may ever wait on it.
TEST(ExitRestore, TheWakePipeNeverWaits) {
  ExitRestore restore({.resize = true});
  ASSERT_NE(fcntl(restore.wake_fd(), F_GETFL) & O_NONBLOCK, 0);
  for (int wake = 0; wake < 64; ++wake) raise(SIGWINCH);
  restore.drain_wake();
  pollfd p{restore.wake_fd(), POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 0), 0);
}

// How many descriptors are open, of the first thousand.
int open_descriptors() {
  int count = 0;
  for (int fd = 0; fd < 1024; ++fd) count += fcntl(fd, F_GETFD) != -1 ? 1 : 0;
  return count;
}

// With the keyboard's descriptor closed, the wake pipe must not stand in for
// it (a read meant for the keys would wait on the pipe); and it is gone
// after the restore.
TEST(ExitRestoreDeathTest, TheWakePipeTakesNoStandardDescriptorAndLeavesNothingOpen) {
  EXPECT_EXIT(
      {
        close(STDIN_FILENO);
        const int before = open_descriptors();
        {
          const ExitRestore restore({});
          if (fcntl(STDIN_FILENO, F_GETFD) != -1) {
            std::fputs("the wake pipe took descriptor 0", stderr);
            std::_Exit(1);
          }
        }
        if (open_descriptors() != before) {
          std::fputs("descriptors left open", stderr);
          std::_Exit(1);
        }
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "^$");
}

// The C++ run-time's handler and the signal stack come back as they were
// before: the stack it leaves is freed with it.
TEST(ExitRestoreDeathTest, PutsBackTheTerminateHandlerAndTheSignalStackItFound) {
  EXPECT_EXIT(
      {
        std::set_terminate([] {
          std::fputs("the handler from before", stderr);
          std::_Exit(3);
        });
        stack_t before{};
        sigaltstack(nullptr, &before);
        { const ExitRestore restore({}); }
        stack_t after{};
        sigaltstack(nullptr, &after);
        if (after.ss_sp != before.ss_sp || after.ss_flags != before.ss_flags) {
          std::fputs("the signal stack left behind", stderr);
          std::_Exit(1);
        }
        std::terminate();
      },
      testing::ExitedWithCode(3), "the handler from before");
}

// A child in a process group of its own, as a shell starts a job, so that the
// kernel really stops it on SIGTSTP.
pid_t start_job(const std::function<void()>& job) {
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    job();
    std::_Exit(0);
  }
  setpgid(child, child);
  return child;
}

// Ctrl+Z stops the program, after giving the terminal back, until the shell
// lets it go on; then the program hears of the resume.
TEST(ExitRestoreJob, CtrlZStopsUntilTheJobGoesOn) {
  Pipe output;
  const pid_t child = start_job([&output] {
    ExitRestore restore({.output_fd = output.fds[1], .job_control = true});
    restore.write_on_exit(CLOSING);
    raise(SIGTSTP);
    std::_Exit(restore.take_events().resumed ? 0 : 1);
  });
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  EXPECT_TRUE(WIFSTOPPED(status)) << "wait status " << status;
  EXPECT_EQ(output.drain(), CLOSING);
  kill(child, SIGCONT);
  if (!WIFSTOPPED(status)) return;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
}

// Whether `pid` is soon found asleep (blocked in a system call), as /proc says.
bool comes_to_sleep(pid_t pid) {
  for (int look = 0; look < 500; ++look) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    for (int i = 0; i < 3 && stat >> field; ++i) {
    }
    if (field == "S") return true;
    usleep(10'000);
  }
  return false;
}

// Whether a signal handler's mask holds the signals it names off while the
// handler runs, as the kernel does; qemu-user's riscv64 emulation runs them
// inside it.
volatile sig_atomic_t probe_inside = 0;
volatile sig_atomic_t probe_ran_inside = 0;
extern "C" void probe_held(int) { probe_ran_inside = probe_inside; }
extern "C" void probe_holding(int) {
  probe_inside = 1;
  raise(SIGUSR2);
  probe_inside = 0;
}

bool handler_masks_hold() {
  struct sigaction held {};
  held.sa_handler = probe_held;
  struct sigaction holding {};
  holding.sa_handler = probe_holding;
  sigaddset(&holding.sa_mask, SIGUSR2);
  struct sigaction previous_held {};
  struct sigaction previous_holding {};
  sigaction(SIGUSR2, &held, &previous_held);
  sigaction(SIGUSR1, &holding, &previous_holding);
  probe_ran_inside = 0;
  raise(SIGUSR1);
  sigaction(SIGUSR1, &previous_holding, nullptr);
  sigaction(SIGUSR2, &previous_held, nullptr);
  return probe_ran_inside == 0;
}

// A Ctrl+Z that comes while the closing bytes wait on a terminal that does not
// take them (a slow link) must not stop the program halfway out: it ends by
// its signal once the bytes are through.
TEST(ExitRestoreJob, ACtrlZDuringTheLastRestoreIsHeldOff) {
  if (!handler_masks_hold()) GTEST_SKIP() << "skipped: a signal handler's mask is not kept here (an emulator)";
  int blocking[2];
  int ready[2];
  ASSERT_EQ(pipe(blocking), 0);
  ASSERT_EQ(pipe(ready), 0);
  // Full, so that the handler's write of the closing bytes waits.
  fcntl(blocking[1], F_SETFL, fcntl(blocking[1], F_GETFL) | O_NONBLOCK);
  while (write(blocking[1], "full", 4) > 0) {
  }
  fcntl(blocking[1], F_SETFL, fcntl(blocking[1], F_GETFL) & ~O_NONBLOCK);
  const pid_t child = start_job([&] {
    ExitRestore restore({.output_fd = blocking[1], .job_control = true});
    restore.write_on_exit(CLOSING);
    [[maybe_unused]] const ssize_t n = write(ready[1], "r", 1);
    raise(SIGTERM);
  });
  close(blocking[1]);
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  // Then the child sleeps nowhere but in the handler's write.
  ASSERT_TRUE(comes_to_sleep(child));
  kill(child, SIGTSTP);
  usleep(100'000);
  // The bytes drained, and the child let go on wherever it stopped, so that a
  // stop fails the test instead of hanging it with the pipe held open.
  bool stopped = false;
  bool drained = false;
  int status = 0;
  pollfd closing{blocking[0], POLLIN, 0};
  for (;;) {
    const pid_t seen = waitpid(child, &status, WUNTRACED | WNOHANG);
    if (seen == child && !WIFSTOPPED(status)) break;
    if (seen == child) {
      stopped = true;
      kill(child, SIGCONT);
    }
    char drain[4096];
    if (!drained && poll(&closing, 1, 10) > 0) {
      drained = read(blocking[0], drain, sizeof drain) <= 0;
    } else if (drained) {
      usleep(1000);
    }
  }
  EXPECT_FALSE(stopped) << "stopped halfway out";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "wait status " << status;
  close(blocking[0]);
  close(ready[0]);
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

// Keys waiting at a stop are kept for the program, and those waiting at a
// second stop before it took them join them, in the order typed. Run as
// stop_twice() is.
[[noreturn]] void keep_keys_over_two_stops() {
  setsid();
  const auto [master, slave] = open_pseudo_terminal();
  ioctl(slave, TIOCSCTTY, 0);  // the program's own terminal, whose keys it may read
  termios original{};
  tcgetattr(slave, &original);
  termios raw = original;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  Pipe output;
  ExitRestore restore({.output_fd = output.fds[1], .job_control = true});
  restore.restore_settings_on_exit(slave, original);
  for (const std::string_view typed : {"BEL", "MONT"}) {
    tcsetattr(slave, TCSANOW, &raw);
    if (write(master, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) std::_Exit(2);
    pollfd input{slave, POLLIN, 0};
    poll(&input, 1, 1000);  // the keys have reached the terminal's input
    raise(SIGTSTP);
  }
  const std::string kept = restore.take_typed_ahead();
  std::fputs(kept == "BELMONT" ? "" : ("kept \"" + kept + "\"").c_str(), stderr);
  std::_Exit(kept == "BELMONT" ? 0 : 1);
}

TEST(ExitRestoreDeathTest, KeysWaitingAtEachStopAreKeptInTheOrderTyped) {
  EXPECT_EXIT(keep_keys_over_two_stops(), testing::ExitedWithCode(0), "^$");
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
