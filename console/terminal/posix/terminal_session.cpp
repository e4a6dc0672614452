// The terminal session: raw mode and its undo, the opening and closing bytes, the size, and writing frames.
//
// It also takes the terminal back after a stop.
#include "console/terminal/posix/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "console/keyboard.h"

namespace console::terminal {
namespace {

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// The keyboard's terminal, to give the closing bytes to when the output goes
// elsewhere: only if the descriptor is open for writing, as a shell opens it.
int closing_terminal(int input_fd, bool input_is_terminal, bool output_is_terminal) {
  if (output_is_terminal || !input_is_terminal) return -1;
  const int flags = fcntl(input_fd, F_GETFL);
  if (flags < 0) return -1;
  const int access = flags & O_ACCMODE;
  return access == O_RDWR || access == O_WRONLY ? input_fd : -1;
}

}  // namespace

TerminalSession::TerminalSession(std::string start_bytes, std::string end_bytes, int input_fd, int output_fd)
    : input_fd_(input_fd),
      output_fd_(output_fd),
      input_is_terminal_(isatty(input_fd) == 1),
      output_is_terminal_(isatty(output_fd) == 1),
      size_fd_(output_is_terminal_ ? output_fd : input_is_terminal_ ? input_fd : -1),
      start_bytes_(std::move(start_bytes)),
      end_bytes_(std::move(end_bytes)) {
  exit_.emplace(ExitRestore::Options{
      .output_fd = output_fd_,
      .terminal_fd = closing_terminal(input_fd_, input_is_terminal_, output_is_terminal_),
      .job_control = input_is_terminal_ || output_is_terminal_,
      .resize = size_fd_ >= 0,
  });
  // After SIGWINCH is handled, so that a resize from here on is reported.
  size_ = ask_size();
  if (input_is_terminal_) enter_raw_mode();
  // The undo of the opening bytes, registered before they are sent.
  exit_->write_on_exit(end_bytes_);
  write(start_bytes_);
}

TerminalSession::~TerminalSession() { end(); }

void TerminalSession::end() { exit_->restore(); }

void TerminalSession::enter_raw_mode() {
  termios saved{};
  if (tcgetattr(input_fd_, &saved) != 0) fail("tcgetattr", input_fd_);
  // Still our own raw mode after a stop that gave nothing back (SIGSTOP):
  // the settings to go back to are the ones saved before.
  if (raw_ && same_settings(saved, *raw_)) return;
  // The undo, registered before the change: from here on every way out puts
  // these settings back.
  exit_->restore_settings_on_exit(input_fd_, saved);

  termios raw = saved;
  raw.c_lflag &= ~ICANON;  // no line editing by the driver: each key is read at once
  raw.c_lflag &= ~ECHO;    // no echo: the program shows what it wants itself
  raw.c_lflag &= ~ECHONL;  // not even a newline is echoed
  raw.c_lflag &= ~IEXTEN;  // no Ctrl+V (literal next) or Ctrl+O (discard output)
  // ISIG stays on: Ctrl+C, Ctrl+\ and Ctrl+Z still send their signals, whose
  // handlers give the terminal back before the program ends or stops.
  // NOFLSH: the keys typed ahead of Ctrl+Z stay where the stop's handler
  // takes them for after the resume; the ending signals' drop them.
  raw.c_lflag |= NOFLSH;
  raw.c_iflag &= ~ICRNL;   // Enter arrives as the CR it sends, not turned into LF
  raw.c_iflag &= ~INLCR;   // no LF turned into CR
  raw.c_iflag &= ~IGNCR;   // no CR dropped
  raw.c_iflag &= ~ISTRIP;  // all eight bits of each byte, for UTF-8
  raw.c_iflag &= ~IXON;    // Ctrl+S and Ctrl+Q no longer freeze and thaw the output
  raw.c_iflag &= ~PARMRK;  // no parity-error marks inserted into the input
  raw.c_oflag &= ~OPOST;   // frames reach the terminal byte for byte (no LF to CR LF)
  // A read returns at once with what is there, never waiting: waiting is done
  // in poll(2), and a read after a look that found keys cannot hang when the
  // stop's handler took them in between.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  // The line's speed, character size and parity are the connection's business.
  // TCSADRAIN waits for output to drain, and a signal may cut the wait short.
  while (tcsetattr(input_fd_, TCSADRAIN, &raw) != 0) {
    if (errno != EINTR) fail("tcsetattr", input_fd_);
  }
  // What the driver made of them, to compare with after a resume.
  if (tcgetattr(input_fd_, &raw) != 0) fail("tcgetattr", input_fd_);
  raw_ = raw;
}

void TerminalSession::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(output_fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Someone else made the descriptor non-blocking: wait until it drains.
      pollfd out{output_fd_, POLLOUT, 0};
      ::poll(&out, 1, -1);
    } else {
      if (n == 0) errno = EIO;
      fail("write", output_fd_);
    }
  }
}

void TerminalSession::fail(const char* what, int fd) const {
  const int error = errno;
  // A hung-up terminal says so to poll(2) on every descriptor of it.
  const bool terminal = fd == input_fd_ ? input_is_terminal_ : output_is_terminal_;
  pollfd hang_up{fd, 0, 0};
  if (terminal && ::poll(&hang_up, 1, 0) == 1 && (hang_up.revents & POLLHUP) != 0) throw InputEnded();
  throw std::system_error(error, std::generic_category(), what);
}

std::optional<TerminalSize> TerminalSession::ask_size() const {
  winsize ws{};
  if (size_fd_ < 0 || ioctl(size_fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return std::nullopt;
  return TerminalSize{ws.ws_col, ws.ws_row};
}

TerminalEvents TerminalSession::take_events() {
  const TerminalEvents events = exit_->take_events();
  if (events.resumed) {
    if (input_is_terminal_) enter_raw_mode();
    write(start_bytes_);
  }
  if (events.resumed || events.resized) size_ = ask_size();
  return events;
}

}  // namespace console::terminal
