// AnswerPerWait, PauseRecorder and ScriptedConsole: a console whose every wait and pause is recorded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/display.h"
#include "console/keyboard.h"
#include "console/text_screen.h"
#include "tests/support/keys_typed_ahead.h"
#include "tests/support/keystrokes.h"

namespace console::testing {

// The answers of a run, one after another: typed lines ended by Enter, or
// single keys. Within an answer the keys are already typed; at the start of
// each one nothing is, so the keyboard shows the screen and waits, and the
// wait records the screen before it hands over the answer's first key.
class AnswerPerWait : public KeystrokeSource {
 public:
  AnswerPerWait& line(std::string_view text) {
    std::vector<Keystroke> keys = keystrokes_of(text);
    keys.push_back(Keystroke::character(KEY_ENTER));
    answers_.push_back(std::move(keys));
    return *this;
  }
  AnswerPerWait& key(Keystroke keystroke) {
    answers_.push_back({keystroke});
    return *this;
  }
  void watch(const TextScreen& screen) { screen_ = &screen; }

  std::optional<Keystroke> poll() override {
    if (next_answer_ == 0 || next_key_ == answers_[next_answer_ - 1].size()) return std::nullopt;
    return answers_[next_answer_ - 1][next_key_++];
  }
  Keystroke wait() override {
    if (screen_ != nullptr) waits.push_back(*screen_);
    if (next_answer_ == answers_.size()) throw InputEnded();
    ++next_answer_;
    next_key_ = 1;
    return answers_[next_answer_ - 1][0];
  }
  std::size_t answers_left() const { return answers_.size() - next_answer_; }

  // The screen at each wait, in the order of the answers, and last the screen
  // of a wait that found no answer left.
  std::vector<TextScreen> waits;

 private:
  std::vector<std::vector<Keystroke>> answers_;
  std::size_t next_answer_ = 0;  // answers started so far
  std::size_t next_key_ = 0;     // keys of the current answer handed over
  const TextScreen* screen_ = nullptr;
};

// Pauses that take no time, remembering their steps and the screen they showed.
class PauseRecorder : public Pause {
 public:
  void watch(const TextScreen& screen) { screen_ = &screen; }
  void count_steps(long steps) override {
    counted.push_back(steps);
    if (screen_ != nullptr) screens.push_back(*screen_);
  }
  std::vector<long> counted;
  std::vector<TextScreen> screens;

 private:
  const TextScreen* screen_ = nullptr;
};

// A console played by an answer script, with every wait and pause recorded.
struct ScriptedConsole {
  ScriptedConsole() {
    answers.watch(console.screen);
    pauses.watch(console.screen);
  }
  ScriptedConsole(const ScriptedConsole&) = delete;
  ScriptedConsole& operator=(const ScriptedConsole&) = delete;

  AnswerPerWait answers;
  QuietDisplay display;
  PauseRecorder pauses;
  Console console{answers, display, pauses};
};

}  // namespace console::testing
