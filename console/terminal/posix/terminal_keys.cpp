// Reading the terminal's input into the key decoder, and waiting for keys.
#include "console/terminal/posix/terminal_keys.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace console::terminal {
namespace {

// How soon after the input was seen empty a look for keys typed ahead is
// left out: a key that came in so short a time is read by the wait that
// follows, after a frame drawn a moment before it, and an echoed key costs
// one system call fewer.
constexpr std::chrono::milliseconds JUST_SEEN_EMPTY{1};

// The poll(2) timeout that reaches `deadline`: -1, none, without one.
int timeout_until(std::optional<KeyTime> deadline) {
  const auto wait = wait_until(deadline, KeyClock::now());
  return wait ? static_cast<int>(wait->count()) : -1;
}

}  // namespace

std::optional<Keystroke> TerminalKeys::poll() {
  if (decoder_.has_key() || ended_) return decoder_.take();
  const KeyTime now = KeyClock::now();
  if (watch_.seen_empty_within(JUST_SEEN_EMPTY, now)) return std::nullopt;
  if (input_ready(now)) read_input(display_.notice_shown(), watch_.arrival(now));
  return decoder_.take();
}

bool TerminalKeys::input_ready(KeyTime now) {
  // `now` is a time before the look: whatever came before it, the look sees.
  pollfd input{session_.input_fd(), POLLIN, 0};
  const int ready = ::poll(&input, 1, 0);
  if (ready == 0) {
    decoder_.expire(now);
    watch_.seen_empty(now);
  }
  return ready > 0;
}

Keystroke TerminalKeys::wait() {
  for (;;) {
    if (auto key = decoder_.take()) return *key;
    if (ended_) throw InputEnded();
    const KeyTime look = KeyClock::now();
    // What came while the program was away long enough (a frame that took
    // its time) is read first as having waited, so that the wait below only
    // ever finds bytes that came while it looked.
    if (watch_.arrival(look) == Arrival::waited && input_ready(look)) {
      read_input(display_.notice_shown(), Arrival::waited);
      continue;
    }
    pollfd fds[2] = {{session_.input_fd(), POLLIN, 0}, {session_.wake_fd(), POLLIN, 0}};
    const int ready = ::poll(fds, 2, timeout_until(decoder_.deadline()));
    if (ready < 0 && errno != EINTR) {
      ended_ = true;  // the input cannot be waited on: nothing more will come
      decoder_.finish();
      continue;
    }
    // What came with a resize was typed before the user could see the screen
    // it brings, notice or grid: blind, if either side of the redraw shows the
    // notice. POLLHUP and POLLERR count too: the read then tells the end of
    // the input.
    bool blind = display_.notice_shown();
    if (fds[1].revents != 0) {
      session_.drain_wake_fd();
      // What waits while the notice stands was typed blind: taken before the
      // frame that may end it, so that a key typed once the grid shows again
      // is never taken with them. What comes meanwhile is read below.
      if (blind && fds[0].revents != 0) {
        read_input(true, Arrival::waited);
        fds[0].revents = 0;
      }
      // While the program was stopped nobody looked at the input.
      if (display_.catch_up().resumed) watch_.lost_sight();
      blind = blind || display_.notice_shown();
    }
    if (fds[0].revents != 0) {
      read_input(blind, watch_.arrival(look));
    } else if (decoder_.deadline()) {
      // Time spent redrawing is no silence until the input has been seen empty.
      input_ready(KeyClock::now());
    }
  }
}

void TerminalKeys::read_input(bool blind, Arrival arrival) {
  // Typed blind, all of it goes, however many reads it takes.
  while (read_once(blind, arrival) && blind && input_ready(KeyClock::now())) {
  }
}

bool TerminalKeys::read_once(bool blind, Arrival arrival) {
  char bytes[4096];
  const ssize_t n = read(session_.input_fd(), bytes, sizeof bytes);
  const KeyTime now = KeyClock::now();
  // A read that took less than it could took all the input held.
  const bool all_taken = n < static_cast<ssize_t>(sizeof bytes);
  if (n > 0 && all_taken) watch_.seen_empty(now);
  if (n > 0 && blind) {
    decoder_ = KeyDecoder{};
  } else if (n > 0) {
    decoder_.feed({bytes, static_cast<std::size_t>(n)}, now, arrival);
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
    // End of file, or EIO from a terminal that hung up: the keys pending are
    // the last there will be.
    ended_ = true;
    decoder_.finish();
  }
  return !all_taken;
}

}  // namespace console::terminal
