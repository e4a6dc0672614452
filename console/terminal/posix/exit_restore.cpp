// The one restore of the terminal, and the signal handlers that reach it.
#include "console/terminal/posix/exit_restore.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace console::terminal {
namespace {

// Signals whose default action ends the program. SIGSEGV and its kind come
// from a fault and run their handler on the alternate stack, since the fault
// may be a stack overflow.
constexpr int ENDING_SIGNALS[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT, SIGPIPE, SIGALRM,
                                  SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGSEGV, SIGBUS,
                                  SIGFPE,  SIGILL,  SIGABRT, SIGSYS};
constexpr std::size_t ALTERNATE_STACK_SIZE = 64 * 1024;

// Everything a signal handler needs, and nothing else. The plain fields are
// written by the program only with the handled signals blocked, so a handler
// never sees half a change; the atomic flags are set and taken without that.
// A flag a signal handler may set: it must be lock-free, and a one-byte
// atomic is not on every target (riscv64 with g++ 12), while a word is.
using SignalFlag = std::atomic<int>;
static_assert(SignalFlag::is_always_lock_free);

// The plain fields, apart so that one assignment puts them all back.
struct HandlerTargets {
  int output_fd = -1;
  int terminal_fd = -1;  // the keyboard's terminal, when the output is not it
  int wake_fd = -1;
  const char* end_bytes = nullptr;
  std::size_t end_size = 0;
  int settings_fd = -1;  // -1 while no settings were changed
  termios settings{};
  std::terminate_handler previous_terminate = nullptr;
};

struct HandlerState : HandlerTargets {
  volatile std::sig_atomic_t active = 0;    // an ExitRestore exists
  volatile std::sig_atomic_t restored = 0;  // the final restore has run
  SignalFlag resumed{0};  // set by the handlers, taken by the program
  SignalFlag resized{0};
  SignalFlag cursor_mid_line{0};  // set by the program after every frame
  // Keys the terminal held when the program stopped, taken from it by the
  // handler; the program takes them with the handled signals held off.
  char typed_ahead[16384] = {};
  std::size_t typed_ahead_size = 0;
  SignalFlag typed_ahead_kept{0};

  // Back to how it starts (the atomics make the state uncopyable).
  void clear() {
    static_cast<HandlerTargets&>(*this) = HandlerTargets{};
    active = 0;
    restored = 0;
    resumed = 0;
    resized = 0;
    cursor_mid_line = 0;
    typed_ahead_size = 0;
    typed_ahead_kept = 0;
  }
};
HandlerState handler_state;

constexpr std::string_view LINE_END = "\r\n";

sigset_t handled_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : ENDING_SIGNALS) sigaddset(&set, s);
  sigaddset(&set, SIGTSTP);
  sigaddset(&set, SIGCONT);
  sigaddset(&set, SIGWINCH);
  return set;
}

// Holds the handled signals off for the length of a change to the handler state.
class SignalsHeld {
 public:
  SignalsHeld() {
    const sigset_t set = handled_signals();
    sigprocmask(SIG_BLOCK, &set, &previous_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// Async-signal-safe. Gives up at the first error other than an interruption,
// and tells whether all was written.
bool write_all(int fd, const char* p, std::size_t left) {
  while (p != nullptr && left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n > 0) {
      p += n;
      left -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return false;
    }
  }
  return true;
}

// Whose closing bytes reach the terminal when the output is a pipe.
enum class Relay {
  trusted,    // the program at the other end passes them on, if they got there
  uncertain,  // it may be dying of the same signal (Ctrl+C reaches the whole job)
};

// The closing bytes to `fd`, then, with the cursor inside a line, the line
// end that leaves it at the start of the next: after them, so that a scroll
// the LF makes on the bottom row brings in a row of the terminal's own
// colours. Tells whether the closing bytes were all written.
bool write_closing(int fd) {
  const bool written = write_all(fd, handler_state.end_bytes, handler_state.end_size);
  if (handler_state.end_bytes != nullptr && handler_state.cursor_mid_line) {
    write_all(fd, LINE_END.data(), LINE_END.size());
  }
  return written;
}

// Async-signal-safe: write(2) and tcsetattr(3) only. Errors are ignored: the
// terminal may be gone, and there is nobody left to tell.
void put_terminal_back(int when, Relay relay) {
  const bool written = write_closing(handler_state.output_fd);
  // With the screen piped (handicap | tee log), the terminal the user types
  // in gets them straight as well, unless the pipe took them from a reader
  // that stays to pass them on: sent while the reader still copies a frame
  // they could land in it. A reader that outlives a signal passes the line
  // end on too, which then leaves one empty line.
  if (handler_state.terminal_fd >= 0 && (relay == Relay::uncertain || !written)) {
    write_closing(handler_state.terminal_fd);
  }
  if (handler_state.settings_fd >= 0) {
    while (tcsetattr(handler_state.settings_fd, when, &handler_state.settings) != 0 && errno == EINTR) {
    }
  }
}

// The final restore outside a handler: the output drains before the settings
// change, so the closing bytes go out under the settings that sent the frames.
void restore_once() {
  const SignalsHeld held;
  if (handler_state.restored) return;
  handler_state.restored = 1;
  put_terminal_back(TCSADRAIN, Relay::trusted);
}

void take_default_action(int signal_number) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal_number);
}

extern "C" void on_ending_signal(int signal_number) {
  // TCSANOW: a handler must never wait on output that may not drain.
  if (!handler_state.restored) {
    handler_state.restored = 1;
    // Raw mode keeps NOFLSH on, for the stop: the keys typed ahead of Ctrl+C
    // or Ctrl+\ are dropped here instead, as the driver drops them for the
    // shell's programs, rather than left for the shell to run.
    if ((signal_number == SIGINT || signal_number == SIGQUIT) && handler_state.settings_fd >= 0) {
      tcflush(handler_state.settings_fd, TCIFLUSH);
    }
    put_terminal_back(TCSANOW, Relay::uncertain);
  }
  take_default_action(signal_number);
}

struct sigaction handler_action(void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = handled_signals();
  action.sa_flags = flags;
  return action;
}

// Async-signal-safe: notes the event and wakes a poll(2) on the pipe.
void wake(int signal_number) {
  // The flag before the byte: whoever sees the byte finds the flag set.
  if (signal_number == SIGCONT) {
    handler_state.resumed = 1;
  } else {
    handler_state.resized = 1;
  }
  if (handler_state.wake_fd >= 0) {
    const char byte = 'w';
    [[maybe_unused]] const ssize_t n = ::write(handler_state.wake_fd, &byte, 1);  // a full pipe is awake already
  }
}

// Async-signal-safe: tcgetpgrp(3), poll(2), read(2) and tcflush(3) only.
// Takes what waits unread on the terminal into the program's own keeping, so
// that neither the stop nor the shell that runs meanwhile gets it (raw mode
// keeps NOFLSH on, so the driver left it there).
void keep_typed_ahead() {
  const int fd = handler_state.settings_fd;
  // A job in the background would be stopped again by its read (SIGTTIN).
  if (fd < 0 || tcgetpgrp(fd) != getpgrp()) return;
  pollfd input{fd, POLLIN, 0};
  std::size_t& kept = handler_state.typed_ahead_size;
  while (kept < sizeof handler_state.typed_ahead && ::poll(&input, 1, 0) > 0 && (input.revents & POLLIN) != 0) {
    const ssize_t n = read(fd, handler_state.typed_ahead + kept, sizeof handler_state.typed_ahead - kept);
    if (n <= 0) break;
    kept += static_cast<std::size_t>(n);
  }
  // Past what it can keep, the rest goes: the shell must never run it.
  if (kept == sizeof handler_state.typed_ahead) tcflush(fd, TCIFLUSH);
  if (kept > 0) handler_state.typed_ahead_kept = 1;
}

extern "C" void on_stop_signal(int signal_number) {
  const int saved_errno = errno;
  if (!handler_state.restored) {
    keep_typed_ahead();
    put_terminal_back(TCSANOW, Relay::uncertain);
  }
  take_default_action(signal_number);  // the program stops here
  // Going on again. In an orphaned process group (the program started as a
  // session leader) the kernel drops the stop and we get here at once, with
  // no SIGCONT to follow: so the terminal is taken back either way.
  const struct sigaction again = handler_action(on_stop_signal, SA_RESTART);
  sigaction(signal_number, &again, nullptr);
  wake(SIGCONT);
  errno = saved_errno;
}

extern "C" void on_wake_signal(int signal_number) {
  const int saved_errno = errno;
  wake(signal_number);
  errno = saved_errno;
}

[[noreturn]] void on_terminate() {
  restore_once();
  if (handler_state.previous_terminate != nullptr) handler_state.previous_terminate();
  std::abort();
}

[[noreturn]] void throw_errno(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

void close_keeping_errno(int fd) {
  const int error = errno;
  close(fd);
  errno = error;
}

// Makes `fd` one of the program's own: above the standard three, so that it
// can never stand in for a closed one (a read meant for the keyboard would
// wait on it), closed on exec, and non-blocking, so that a handler never
// waits on a full pipe and a drain stops when it is empty. On failure `fd` is
// closed, errno tells why, and the answer is -1.
int own_descriptor(int fd) {
  int own = fd;
  if (fd <= STDERR_FILENO) {
    own = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close_keeping_errno(fd);
  } else if (fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) {
    close_keeping_errno(fd);
    own = -1;
  }
  if (own < 0) return -1;
  const int flags = fcntl(own, F_GETFL);
  if (flags < 0 || fcntl(own, F_SETFL, flags | O_NONBLOCK) != 0) {
    close_keeping_errno(own);
    return -1;
  }
  return own;
}

}  // namespace

ExitRestore::WakePipe::WakePipe() {
  int fds[2];
  if (pipe(fds) != 0) throw_errno("pipe");
  read_fd = own_descriptor(fds[0]);
  write_fd = read_fd < 0 ? -1 : own_descriptor(fds[1]);
  if (write_fd < 0) {
    close_keeping_errno(read_fd < 0 ? fds[1] : read_fd);
    throw_errno("fcntl");
  }
}

ExitRestore::WakePipe::~WakePipe() {
  if (read_fd >= 0) close(read_fd);
  if (write_fd >= 0) close(write_fd);
}

struct ExitRestore::Installed {
  int signal_number;
  struct sigaction previous;
};

ExitRestore::ExitRestore(const Options& options) {
  const SignalsHeld held;
  if (handler_state.active) throw std::logic_error("the terminal is already taken");
  alternate_stack_ = std::make_unique<char[]>(ALTERNATE_STACK_SIZE);
  stack_t stack{};
  stack.ss_sp = alternate_stack_.get();
  stack.ss_size = ALTERNATE_STACK_SIZE;
  if (sigaltstack(&stack, &previous_stack_) != 0) {
    throw std::system_error(errno, std::generic_category(), "sigaltstack");
  }
  handler_state.clear();
  handler_state.active = 1;
  handler_state.output_fd = options.output_fd;
  handler_state.terminal_fd = options.terminal_fd;
  handler_state.wake_fd = wake_.write_fd;

  auto install = [this](int signal_number, const struct sigaction& action) {
    struct sigaction previous {};
    sigaction(signal_number, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) return;  // ignored on purpose (nohup)
    sigaction(signal_number, &action, nullptr);
    installed_.push_back({signal_number, previous});
  };
  for (const int s : ENDING_SIGNALS) install(s, handler_action(on_ending_signal, SA_ONSTACK));
  if (options.job_control) {
    install(SIGTSTP, handler_action(on_stop_signal, SA_RESTART));
    install(SIGCONT, handler_action(on_wake_signal, SA_RESTART));
  }
  if (options.resize) install(SIGWINCH, handler_action(on_wake_signal, SA_RESTART));
  handler_state.previous_terminate = std::set_terminate(on_terminate);
}

ExitRestore::~ExitRestore() {
  restore_once();
  const SignalsHeld held;
  std::set_terminate(handler_state.previous_terminate);
  for (const Installed& i : installed_) sigaction(i.signal_number, &i.previous, nullptr);
  sigaltstack(&previous_stack_, nullptr);
  handler_state.clear();
}

void ExitRestore::restore_settings_on_exit(int fd, const termios& settings) {
  const SignalsHeld held;
  handler_state.settings = settings;
  handler_state.settings_fd = fd;
}

void ExitRestore::write_on_exit(std::string_view bytes) {
  const SignalsHeld held;
  handler_state.end_bytes = bytes.data();
  handler_state.end_size = bytes.size();
}

void ExitRestore::restore() { restore_once(); }

void ExitRestore::set_cursor_mid_line(bool mid_line) { handler_state.cursor_mid_line = mid_line ? 1 : 0; }

TerminalEvents ExitRestore::take_events() {
  // Each flag is taken and cleared in one step: a signal in between is
  // never lost, only left for the next call.
  return {.resumed = handler_state.resumed.exchange(0) != 0, .resized = handler_state.resized.exchange(0) != 0};
}

std::string ExitRestore::take_typed_ahead() {
  if (handler_state.typed_ahead_kept == 0) return {};
  const SignalsHeld held;
  std::string keys(handler_state.typed_ahead, handler_state.typed_ahead_size);
  handler_state.typed_ahead_size = 0;
  handler_state.typed_ahead_kept = 0;
  return keys;
}

void ExitRestore::drain_wake() {
  // A read returns what the pipe holds; only a full buffer can leave more.
  char drain[64];
  while (read(wake_.read_fd, drain, sizeof drain) == static_cast<ssize_t>(sizeof drain)) {
  }
}

}  // namespace console::terminal
