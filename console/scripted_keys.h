// A keystroke source that plays back a fixed script, and the quiet display and
// instant pauses that go with it: the console without a terminal, for tests,
// fuzzing and benchmarks.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "console/display.h"
#include "console/keyboard.h"

namespace console {

class ScriptedKeys : public KeystrokeSource {
 public:
  ScriptedKeys() = default;
  explicit ScriptedKeys(std::vector<Keystroke> script) : script_(std::move(script)) {}

  // Appends every byte of `text` as the keystroke of that character code,
  // so "N\r" types N and Enter.
  ScriptedKeys& type(std::string_view text) {
    for (const char c : text) script_.push_back(Keystroke::character(static_cast<std::uint8_t>(c)));
    return *this;
  }
  ScriptedKeys& press(Keystroke key) {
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
class InstantPause : public PauseClock {
 public:
  void count_steps(long steps) override { counted.push_back(steps); }
  std::vector<long> counted;
};

}  // namespace console
