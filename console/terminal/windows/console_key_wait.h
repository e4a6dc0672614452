// The Windows console input's decisions (how long to wait, how to wait on a
// pipe), apart from the calls that carry them out: no Windows header, so that
// every build tests them.
#pragma once

#include <chrono>
#include <optional>

#include "console/terminal/key_decoder.h"

namespace console::terminal {

// How often the window's size is looked at while the notice stands: a
// console reports a change of its buffer, not of its window's height.
inline constexpr std::chrono::milliseconds NOTICE_SIZE_CHECK{250};

// How long a wait on a pipe sleeps between looks, while a timeout runs: an
// anonymous pipe cannot be waited on with one.
inline constexpr std::chrono::milliseconds PIPE_LOOK{10};

// How long one wait for input may last at `now`: up to the decoder's
// deadline (time_until), and no longer than NOTICE_SIZE_CHECK while the
// notice stands. None: as long as it takes.
std::optional<std::chrono::milliseconds> input_wait(bool notice_shown, std::optional<KeyTime> deadline, KeyTime now);

// What one look into a pipe (PeekNamedPipe) found.
enum class PipeLook {
  bytes,       // bytes are waiting
  empty,       // nothing yet
  gone,        // the writer has gone: the end of the input
  unpeekable,  // the pipe cannot be looked into (wine's, for one)
};

// One wait on a pipe, with an optional timeout, made of looks and sleeps.
class PipeWait {
 public:
  enum class Step {
    read,        // a read now takes bytes, or waits for them itself
    sleep,       // sleep for sleep_time(), then look again
    give_up,     // the timeout ran out with nothing there: no read
    end,         // the end of the input
  };

  // `timeout`: how long the wait may last, none as long as it takes.
  // `may_wait`: false for a look that must not wait at all (a poll for keys
  // typed ahead); true for a wait, even one whose time has run out already.
  PipeWait(std::optional<std::chrono::milliseconds> timeout, bool may_wait, KeyTime start);

  // What to do after a look made at `now`.
  Step after(PipeLook look, KeyTime now);
  // Before the next look, after Step::sleep.
  std::chrono::milliseconds sleep_time() const { return sleep_; }

 private:
  std::optional<std::chrono::milliseconds> timeout_;
  bool may_wait_;
  KeyTime until_;
  std::chrono::milliseconds sleep_{0};
};

// A read that blocks until bytes come (a pipe that cannot be looked into)
// began at `start` and returned at `end`: a time at which the input was seen
// empty, if one lies at or past the decoder's `deadline`. A read that found
// bytes waiting returns at once, so only one that lasted PIPE_LOOK or more
// waited, and only up to PIPE_LOOK before its end is surely seen empty.
std::optional<KeyTime> silence_seen_by_read(KeyTime start, KeyTime end, std::optional<KeyTime> deadline);

}  // namespace console::terminal
