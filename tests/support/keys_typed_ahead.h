// KeysTypedAhead, QuietDisplay and InstantPause: the console without a terminal, keys all typed ahead.
//
// For tests, fuzz targets and benchmarks. The three keep the console namespace
// their users already name them by.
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
#include "tests/support/keystrokes.h"

namespace console {

// Plays back a fixed script; every key of it is already typed, so the
// keyboard never has to wait (and never shows the screen) until it runs out.
class KeysTypedAhead : public KeystrokeSource {
 public:
  KeysTypedAhead() = default;
  explicit KeysTypedAhead(std::vector<Keystroke> script) : script_(std::move(script)) {}

  // Appends every byte of `text` as the keystroke of that character code,
  // so "N\r" types N and Enter.
  KeysTypedAhead& type(std::string_view text) {
    for (const Keystroke& key : testing::keystrokes_of(text)) script_.push_back(key);
    return *this;
  }
  KeysTypedAhead& press(Keystroke key) {
    script_.push_back(key);
    return *this;
  }

  std::optional<Keystroke> poll() override {
    if (next_ == script_.size()) return std::nullopt;
    return script_[next_++];
  }
  Keystroke wait() override {
    if (auto key = poll()) return *key;
    throw InputEnded();
  }

  std::size_t remaining() const { return script_.size() - next_; }

 private:
  std::vector<Keystroke> script_;
  std::size_t next_ = 0;
};

// Counts how often the screen was shown, and shows it nowhere.
class QuietDisplay : public Display {
 public:
  void present(const TextScreen&) override { ++presented; }
  long presented = 0;
};

// Pauses that take no time but remember how many steps they counted.
class InstantPause : public Pause {
 public:
  void count_steps(long steps) override { counted.push_back(steps); }
  std::vector<long> counted;
};

namespace testing {

// A console on a script typed ahead, the screen cleared and the cursor placed
// where a prompt left it.
struct Typing {
  explicit Typing(int row = 1, int column = 1) {
    console.screen.cls();
    console.screen.locate(row, column);
  }
  Typing(const Typing&) = delete;
  Typing& operator=(const Typing&) = delete;
  TextScreen& screen() { return console.screen; }

  KeysTypedAhead keys;
  QuietDisplay display;
  InstantPause pause;
  Console console{keys, display, pause};
};

}  // namespace testing
}  // namespace console
