// How the Windows console input waits.
#include "console/terminal/windows/console_key_wait.h"

#include <algorithm>

#include "console/terminal/key_source.h"

namespace console::terminal {

using std::chrono::milliseconds;

std::optional<milliseconds> input_wait(bool notice_shown, std::optional<KeyTime> deadline, KeyTime now) {
  std::optional<milliseconds> wait;
  if (notice_shown) wait = NOTICE_SIZE_CHECK;
  if (const auto left = time_until(deadline, now)) wait = wait ? std::min(*wait, *left) : *left;
  return wait;
}

PipeWait::PipeWait(std::optional<milliseconds> timeout, bool may_wait, KeyTime start)
    : timeout_(timeout), may_wait_(may_wait), until_(start + timeout.value_or(milliseconds{0})) {}

PipeWait::Step PipeWait::after(PipeLook look, KeyTime now) {
  switch (look) {
    case PipeLook::gone: return Step::end;
    case PipeLook::bytes: return Step::read;
    case PipeLook::unpeekable:
      // The read waits for bytes itself, however long, and only such a read
      // can tell that a deadline passed in silence: only a look that must not
      // wait at all is left out.
      return may_wait_ ? Step::read : Step::give_up;
    case PipeLook::empty: break;
  }
  if (!may_wait_) return Step::give_up;
  if (!timeout_) return Step::read;  // nothing there: the read waits for it
  const milliseconds left = *time_until(until_, now);
  if (left.count() == 0) return Step::give_up;
  sleep_ = std::min(left, PIPE_LOOK);
  return Step::sleep;
}

std::optional<KeyTime> silence_seen_by_read(KeyTime start, KeyTime end, std::optional<KeyTime> deadline) {
  // A read that lasted PIPE_LOOK or more waited: the input was empty from
  // its start to just before its end.
  if (!deadline || end - start < PIPE_LOOK) return std::nullopt;
  const KeyTime seen = end - PIPE_LOOK;
  if (seen < *deadline) return std::nullopt;
  return seen;
}

}  // namespace console::terminal
