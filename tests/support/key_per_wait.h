// KeyPerWait: keys typed only once the program waits for each, so the screen is presented before every keystroke.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "console/keyboard.h"
#include "tests/support/keystrokes.h"

namespace console::testing {

// A person at the keyboard who reads each screen before the next key: nothing
// is ever typed ahead, so every key is a fresh wait and the keyboard shows the
// screen first. (KeysTypedAhead types everything ahead; AnswerPerWait types each
// answer's keys ahead once its first key is taken.)
class KeyPerWait : public KeystrokeSource {
 public:
  // The keys of `text`, one per byte, then Enter.
  KeyPerWait& line(std::string_view text) {
    for (const Keystroke& key : keystrokes_of(text)) keys_.push_back(key);
    keys_.push_back(Keystroke::character(KEY_ENTER));
    return *this;
  }
  KeyPerWait& key(Keystroke keystroke) {
    keys_.push_back(keystroke);
    return *this;
  }

  std::optional<Keystroke> poll() override { return std::nullopt; }
  Keystroke wait() override {
    if (next_ == keys_.size()) throw InputEnded();
    return keys_[next_++];
  }

  std::size_t typed() const { return next_; }
  std::size_t remaining() const { return keys_.size() - next_; }

 private:
  std::vector<Keystroke> keys_;
  std::size_t next_ = 0;
};

}  // namespace console::testing
