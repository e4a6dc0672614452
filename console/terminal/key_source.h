// KeySource: every back end's keystrokes, from what its input finds (KeyInput), decoded and timed in one place.
//
// A back end supplies only its input: what a look at it found (the bytes, or
// the keys the Windows console decodes itself, and whether the input was seen
// empty), and a wait for more. The key source owns the rest: the KeyDecoder,
// the watch of when the input was last seen empty (InputWatch), the dropping
// of keys typed blind, and the display's catch-up while it waits.
//
// The Esc timeout counts only silence that was seen: a sequence is given up
// when a look, made after its deadline, finds nothing more. Bytes a look
// finds after the program has not looked for a while (a pause, a long frame,
// a stop) waited unread, and the decoder is told so.
//
// What is read while the display shows its "too small" notice in place of
// the grid was typed blind, keys typed ahead included: it is dropped, with
// any sequence the decoder had begun, and the program goes on waiting. So is
// what is read together with the events that put the notice up, and what
// waited before the frame that takes it down.
#pragma once

#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/terminal/framed_display.h"
#include "console/terminal/key_decoder.h"

namespace console::terminal {

// How long a wait from `now` lasts to reach `deadline`: none without one,
// nothing once it has passed. Every wait there is (poll(2),
// WaitForSingleObject, the browser's timer) counts whole milliseconds, so it
// is rounded up: a wait that ended just short of the deadline would only find
// it still ahead, and spin.
inline std::optional<std::chrono::milliseconds> time_until(std::optional<KeyTime> deadline, KeyTime now) {
  if (!deadline) return std::nullopt;
  return std::max(std::chrono::milliseconds{0}, std::chrono::ceil<std::chrono::milliseconds>(*deadline - now));
}

// What the key source knows of its input between looks. A person types no
// second key within ESC_TIMEOUT of an Esc: bytes found by a look that began
// less than that after the input was last seen empty came in one burst, as
// the bytes of one key do; found later, they may be keys typed apart that
// waited side by side.
class InputWatch {
 public:
  // A look at `now` found the input empty.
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

// What one look at a back end's input found.
struct InputFound {
  std::string bytes;            // read, for the decoder
  std::vector<Keystroke> keys;  // decoded by the input itself (the Windows console's key events)
  TerminalEvents events;        // learnt with them (the console's resize events)
  KeyTime read_at{};            // when the bytes were read
  // A look found the input empty: before anything was read (a timeout that
  // a wait saw pass in silence), or after the read.
  std::optional<KeyTime> empty_before;
  std::optional<KeyTime> empty_after;
  bool ended = false;  // nothing more will ever come
};

// What a wait for input woke for.
struct InputWoken {
  bool input = false;  // the input may hold something
  bool news = false;   // the terminal may have changed (a signal, a window to measure)
};

// A back end's input, as the key source sees it.
class KeyInput {
 public:
  virtual ~KeyInput() = default;
  // Takes some of what the input holds, a bounded piece, without waiting,
  // and looks whether more waits.
  virtual InputFound take() = 0;
  // Waits until the input may hold something, or the terminal has news, or
  // `deadline` has passed (none: no limit), whichever comes first.
  virtual InputWoken wait(std::optional<KeyTime> deadline) = 0;
  // The news a wait woke for, as far as the input itself learnt it; the
  // display's output collects the rest.
  virtual TerminalEvents take_news() { return {}; }
  virtual KeyTime now() { return KeyClock::now(); }
};

class KeySource : public KeystrokeSource {
 public:
  KeySource(KeyInput& input, FramedDisplay& display) : input_(input), display_(display) {}

  // A key already typed, if any, without waiting; none without a look at
  // the input within a moment of its being seen empty.
  std::optional<Keystroke> poll() override;
  // The next key, waiting as long as it takes. Throws InputEnded once the
  // input has ended and every key before the end is taken.
  Keystroke wait() override;

 private:
  std::optional<Keystroke> next_key();
  // Takes what the input holds: one take, or, typed blind, as many as it
  // takes to see the input empty. Tells whether anything came.
  bool take_input(Arrival arrival, bool blind);
  bool use(const InputFound& found, Arrival arrival, bool blind);
  void input_seen_empty(KeyTime at);
  void catch_up(TerminalEvents learnt);

  KeyInput& input_;
  FramedDisplay& display_;
  KeyDecoder decoder_;
  InputWatch watch_;
  std::deque<Keystroke> keys_;  // decoded, not yet taken
  bool ended_ = false;
};

}  // namespace console::terminal
