// KeyScript: the keys a test types, answer by answer, and how far ahead of the program they are typed.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "console/keyboard.h"
#include "console/text_screen.h"
#include "tests/support/keystrokes.h"

namespace console::testing {

// How far the typist is ahead of the program. Whatever is not typed yet
// makes the keyboard show the screen and wait.
enum class TypedAhead {
  everything,   // the whole script before the program starts: no wait until it runs out
  each_answer,  // an answer's keys once the program waits for its first one
  nothing,      // each key only once the program waits for it
};

class KeyScript : public KeystrokeSource {
 public:
  explicit KeyScript(TypedAhead ahead = TypedAhead::everything) : ahead_(ahead) {}

  // An answer: the keys of `text`, one per byte by its character code, then Enter.
  KeyScript& line(std::string_view text) {
    std::vector<Keystroke> answer = keystrokes_of(text);
    answer.push_back(Keystroke::character(KEY_ENTER));
    return add(answer);
  }
  // An answer of the keys of `text` alone, so that "N\r" is N and Enter.
  KeyScript& type(std::string_view text) { return add(keystrokes_of(text)); }
  // An answer of one key.
  KeyScript& key(Keystroke keystroke) { return add({keystroke}); }

  // Every wait from now on records the screen in `waits`.
  void watch(const TextScreen& screen) { screen_ = &screen; }

  std::optional<Keystroke> poll() override {
    if (next_ == keys_.size() || ahead_ == TypedAhead::nothing) return std::nullopt;
    if (ahead_ == TypedAhead::each_answer && starts_answer_[next_]) return std::nullopt;
    return keys_[next_++];
  }
  Keystroke wait() override {
    if (screen_ != nullptr) waits.push_back(*screen_);
    if (next_ == keys_.size()) throw InputEnded();
    return keys_[next_++];
  }

  // Keys handed over, and keys not yet.
  std::size_t typed() const { return next_; }
  std::size_t remaining() const { return keys_.size() - next_; }
  // Answers whose first key is not handed over yet.
  std::size_t answers_left() const {
    std::size_t left = 0;
    for (std::size_t i = next_; i < keys_.size(); ++i) left += starts_answer_[i] ? 1 : 0;
    return left;
  }

  // The screen at each wait, in order: with each answer typed as it is
  // waited for, one an answer, and last the screen of a wait that found the
  // script used up.
  std::vector<TextScreen> waits;

 private:
  KeyScript& add(const std::vector<Keystroke>& answer) {
    for (std::size_t i = 0; i < answer.size(); ++i) {
      keys_.push_back(answer[i]);
      starts_answer_.push_back(i == 0);
    }
    return *this;
  }

  TypedAhead ahead_;
  std::vector<Keystroke> keys_;
  std::vector<bool> starts_answer_;  // of each key
  std::size_t next_ = 0;             // keys handed over
  const TextScreen* screen_ = nullptr;
};

}  // namespace console::testing
