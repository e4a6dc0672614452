// What every back end's key source shares in waiting: a deadline as a wait in whole milliseconds, and InputWatch,
// what it knows of its input between looks, so whether the bytes a look finds had waited unread.
//
// Every wait there is (poll(2), WaitForSingleObject, the browser's timer)
// counts whole milliseconds, so the wait for a deadline is rounded up: one
// that ended just short of it would only find it still ahead, and spin.
//
// A person types no second key within ESC_TIMEOUT of an Esc. So bytes that a
// look finds, when it began less than that after the input was last seen
// empty, came in one burst, as the bytes of one key do; found by a look that
// began later (after a pause, a long frame, a stop), they may be keys typed
// apart that waited side by side.
#pragma once

#include <algorithm>
#include <chrono>
#include <optional>

#include "console/terminal/key_decoder.h"

namespace console::terminal {

// How long a wait from `now` lasts to reach `deadline`: none without one,
// nothing once it has passed.
inline std::optional<std::chrono::milliseconds> wait_until(std::optional<KeyTime> deadline, KeyTime now) {
  if (!deadline) return std::nullopt;
  return std::max(std::chrono::milliseconds{0}, std::chrono::ceil<std::chrono::milliseconds>(*deadline - now));
}

class InputWatch {
 public:
  // The input held nothing at `now`: a look found nothing there, or a read
  // took all it held.
  void seen_empty(KeyTime now) { seen_empty_ = now; }
  // The program could not look for a while (it was stopped): whatever the
  // input holds now waited.
  void lost_sight() { seen_empty_.reset(); }
  // Whether the input was seen empty less than `span` before `now`.
  bool seen_empty_within(KeyClock::duration span, KeyTime now) const {
    return seen_empty_ && now - *seen_empty_ < span;
  }
  // How the bytes found by a look that began at `look` reached the program.
  Arrival arrival(KeyTime look) const {
    return seen_empty_within(ESC_TIMEOUT, look) ? Arrival::watched : Arrival::waited;
  }

 private:
  std::optional<KeyTime> seen_empty_;  // none before the first look
};

}  // namespace console::terminal
