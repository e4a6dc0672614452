// What a back end's input finds, decoded into keys, with the waits, the Esc timeout and the keys typed blind.
#include "console/terminal/key_source.h"

namespace console::terminal {
namespace {

// How soon after the input was seen empty a look for keys typed ahead is
// left out: a key that came in so short a time is read by the wait that
// follows, after a frame drawn a moment before it, and an echoed key costs
// one look fewer.
constexpr std::chrono::milliseconds JUST_SEEN_EMPTY{1};

bool any(const TerminalEvents& events) { return events.resumed || events.resized; }

}  // namespace

std::optional<Keystroke> KeySource::poll() {
  if (auto key = next_key()) return key;
  if (ended_) return std::nullopt;
  const KeyTime now = input_.now();
  if (watch_.seen_empty_within(JUST_SEEN_EMPTY, now)) return std::nullopt;
  take_input(watch_.arrival(now), display_.notice_shown());
  return next_key();
}

Keystroke KeySource::wait() {
  for (;;) {
    if (auto key = next_key()) return *key;
    if (ended_) throw InputEnded();
    const KeyTime look = input_.now();
    // What came while the program was away long enough (a frame that took
    // its time) is taken first as having waited, so that the wait below only
    // ever finds bytes that came while it looked.
    if (watch_.arrival(look) == Arrival::waited && take_input(Arrival::waited, display_.notice_shown())) continue;
    InputWoken woken = input_.wait(decoder_.deadline());
    // What comes with news of the terminal was typed before the user could
    // see the screen it brings, notice or grid: blind, if either side of the
    // redraw shows the notice.
    bool blind = display_.notice_shown();
    if (woken.news) {
      const TerminalEvents learnt = input_.take_news();
      // What waits while the notice stands was typed blind: taken before the
      // frame that may end it, so that a key typed once the grid shows again
      // is never taken with them.
      if (blind && woken.input) {
        take_input(Arrival::waited, true);
        woken.input = false;
      }
      catch_up(learnt);
      blind = blind || display_.notice_shown();
    }
    // After a wait that saw nothing come, this look is the one that tells
    // the silence: time spent redrawing is none until the input is seen empty.
    if (woken.input || decoder_.deadline()) take_input(watch_.arrival(look), blind);
  }
}

std::optional<Keystroke> KeySource::next_key() {
  while (auto key = decoder_.take()) keys_.push_back(*key);
  if (keys_.empty()) return std::nullopt;
  const Keystroke key = keys_.front();
  keys_.pop_front();
  return key;
}

bool KeySource::take_input(Arrival arrival, bool blind) {
  bool came = false;
  // Typed blind, all of it goes, however many takes it needs, until a look
  // sees the input empty; a take that brings nothing ends it too, since the
  // next could only wait.
  for (;;) {
    const InputFound found = input_.take();
    const bool more = use(found, arrival, blind);
    came = came || more;
    if (!blind || !more || found.empty_after || ended_) return came;
  }
}

bool KeySource::use(const InputFound& found, Arrival arrival, bool blind) {
  if (any(found.events)) {
    catch_up(found.events);
    blind = blind || display_.notice_shown();
  }
  if (found.empty_before) input_seen_empty(*found.empty_before);
  const bool came = !found.bytes.empty() || !found.keys.empty();
  if (came && blind) {
    // Not even the start of a key sequence is kept, nor a key not yet taken.
    decoder_ = KeyDecoder{};
    keys_.clear();
  } else if (came) {
    keys_.insert(keys_.end(), found.keys.begin(), found.keys.end());
    if (!found.bytes.empty()) decoder_.feed(found.bytes, found.read_at, arrival);
  }
  if (found.empty_after) input_seen_empty(*found.empty_after);
  if (found.ended) {
    // The keys pending are the last there will be.
    ended_ = true;
    decoder_.finish();
  }
  return came || found.ended;
}

void KeySource::input_seen_empty(KeyTime at) {
  decoder_.input_seen_empty(at);
  watch_.seen_empty(at);
}

void KeySource::catch_up(TerminalEvents learnt) {
  // While the program was stopped nobody looked at the input.
  if (display_.catch_up(learnt).resumed) watch_.lost_sight();
}

}  // namespace console::terminal
