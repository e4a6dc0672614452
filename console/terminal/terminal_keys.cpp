// Reading the terminal's input into the key decoder, and waiting for keys.
#include "console/terminal/terminal_keys.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace console::terminal {
namespace {

// The poll(2) timeout that reaches `deadline`, rounded up so that the wait
// never ends just short of it and spins; -1 (no timeout) without a deadline.
int timeout_until(std::optional<KeyTime> deadline) {
  if (!deadline) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - KeyClock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

std::optional<Keystroke> TerminalKeys::poll() {
  if (!decoder_.has_key() && !ended_) {
    pollfd input{session_.input_fd(), POLLIN, 0};
    if (::poll(&input, 1, 0) > 0) read_input();
    decoder_.expire(KeyClock::now());
  }
  return decoder_.take();
}

Keystroke TerminalKeys::wait() {
  for (;;) {
    if (auto key = decoder_.take()) return *key;
    if (ended_) throw InputEnded();
    pollfd fds[2] = {{session_.input_fd(), POLLIN, 0}, {session_.wake_fd(), POLLIN, 0}};
    const int ready = ::poll(fds, 2, timeout_until(decoder_.deadline()));
    if (ready < 0 && errno != EINTR) {
      ended_ = true;  // the input cannot be waited on: nothing more will come
      decoder_.finish();
      continue;
    }
    // The input before the redraw: what came with the resize that brings the
    // grid back was typed before the user could see the grid. POLLHUP and
    // POLLERR count too: the read then tells the end of the input.
    if (fds[0].revents != 0) read_input();
    if (fds[1].revents != 0) {
      session_.drain_wake_fd();
      catch_up_.refresh();
    }
    decoder_.expire(KeyClock::now());
  }
}

void TerminalKeys::read_input() {
  char bytes[4096];
  const ssize_t n = read(session_.input_fd(), bytes, sizeof bytes);
  if (n > 0 && display_.notice_shown()) {
    decoder_ = KeyDecoder{};
  } else if (n > 0) {
    decoder_.feed({bytes, static_cast<std::size_t>(n)}, KeyClock::now());
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
    // End of file, or EIO from a terminal that hung up: the keys pending are
    // the last there will be.
    ended_ = true;
    decoder_.finish();
  }
}

}  // namespace console::terminal
