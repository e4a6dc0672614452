// ScriptedConsole: the console without a terminal, on a KeyScript, with a display that shows nothing and pauses that take no time.
//
// For tests, fuzz targets and benchmarks.
#pragma once

#include <vector>

#include "console/console.h"
#include "console/display.h"
#include "console/pause.h"
#include "console/text_screen.h"
#include "tests/support/key_script.h"

namespace console::testing {

// Counts how often the screen was shown, and shows it nowhere.
class QuietDisplay : public Display {
 public:
  void present(const TextScreen&) override { ++presented; }
  long presented = 0;
};

// Pauses that take no time, remembering their steps and, when watching, the
// screen each one showed.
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

// A console played by a key script, typed an answer at a time unless told
// otherwise, with every wait and pause recorded.
struct ScriptedConsole {
  explicit ScriptedConsole(TypedAhead ahead = TypedAhead::each_answer) : keys(ahead) {
    keys.watch(console.screen);
    pauses.watch(console.screen);
  }
  ScriptedConsole(const ScriptedConsole&) = delete;
  ScriptedConsole& operator=(const ScriptedConsole&) = delete;

  KeyScript keys;
  QuietDisplay display;
  PauseRecorder pauses;
  Console console{keys, display, pauses};
};

// A console on a script typed all ahead, the screen cleared and the cursor
// placed where a prompt left it.
struct Typing : ScriptedConsole {
  explicit Typing(int row = 1, int column = 1) : ScriptedConsole(TypedAhead::everything) {
    console.screen.cls();
    console.screen.locate(row, column);
  }
  TextScreen& screen() { return console.screen; }
};

}  // namespace console::testing
