// The terminal's input read for the key source, and the wait for it and for the signals' news.
#include "console/terminal/posix/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

namespace console::terminal {

short TerminalInput::look() const {
  pollfd input{session_.input_fd(), POLLIN, 0};
  return ::poll(&input, 1, 0) > 0 ? input.revents : 0;
}

InputFound TerminalInput::take() {
  InputFound found;
  if (unwaitable_) {
    found.ended = true;
    return found;
  }
  // The time before the look: whatever came before it, the look sees.
  const KeyTime look_time = KeyClock::now();
  // What waited when the program stopped came first.
  if (std::string kept = session_.take_typed_ahead(); !kept.empty()) {
    found.bytes = std::move(kept);
    found.read_at = look_time;
    return found;
  }
  // A wait that has just found the input ready needs no second look.
  short events = std::exchange(wait_found_, 0);
  if (events == 0) events = look();
  if (events == 0) {
    found.empty_before = look_time;
    return found;
  }
  char bytes[4096];
  const ssize_t n = read(session_.input_fd(), bytes, sizeof bytes);
  found.read_at = KeyClock::now();
  if (n > 0) {
    found.bytes.assign(bytes, static_cast<std::size_t>(n));
    if (look() == 0) found.empty_after = found.read_at;
  } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
    found.empty_before = look_time;
  } else if (n == 0 && input_is_terminal_ && (events & (POLLHUP | POLLERR)) == 0) {
    // Raw mode's read never waits: what the look saw, the stop's handler
    // took meanwhile, and it comes first at the next take.
  } else if (n == 0 || errno != EINTR) {
    // End of file, or EIO from a terminal that hung up.
    found.ended = true;
  }
  return found;
}

InputWoken TerminalInput::wait(std::optional<KeyTime> deadline) {
  const auto timeout = time_until(deadline, KeyClock::now());
  pollfd fds[2] = {{session_.input_fd(), POLLIN, 0}, {session_.wake_fd(), POLLIN, 0}};
  const int ready = ::poll(fds, 2, timeout ? static_cast<int>(timeout->count()) : -1);
  if (ready < 0 && errno != EINTR) {
    unwaitable_ = true;  // the input cannot be waited on: nothing more will come
    return {.input = true};
  }
  // POLLHUP and POLLERR count too: the read then tells the end of the input.
  wait_found_ = ready > 0 ? fds[0].revents : 0;
  return {.input = wait_found_ != 0, .news = ready > 0 && fds[1].revents != 0};
}

TerminalEvents TerminalInput::take_news() {
  // The signals' events themselves reach the display through the session.
  session_.drain_wake_fd();
  return {};
}

}  // namespace console::terminal
