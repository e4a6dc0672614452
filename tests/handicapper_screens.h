// Test support for the handicapper: typed answers that record the screen each
// time the program stops to wait for one, pauses that record the screen they
// were shown on, and ways to read rows and fixture files.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/keyboard.h"
#include "console/scripted_keys.h"
#include "console/text_screen.h"
#include "screen_rows.h"

namespace handicapper::testing {

// The answers of a run, one after another: typed lines ended by Enter, or
// single keys. Within an answer the keys are already typed; at the start of
// each one nothing is, so the keyboard shows the screen and waits, and the
// wait records the screen before it hands over the answer's first key.
class AnswerScript : public console::KeystrokeSource {
 public:
  AnswerScript& line(std::string_view text) {
    std::vector<console::Keystroke> keys;
    for (const char c : text) keys.push_back(console::Keystroke::character(static_cast<std::uint8_t>(c)));
    keys.push_back(console::Keystroke::character(console::KEY_ENTER));
    answers_.push_back(std::move(keys));
    return *this;
  }
  AnswerScript& key(console::Keystroke keystroke) {
    answers_.push_back({keystroke});
    return *this;
  }
  void watch(const console::TextScreen& screen) { screen_ = &screen; }

  std::optional<console::Keystroke> poll() override {
    if (next_answer_ == 0 || next_key_ == answers_[next_answer_ - 1].size()) return std::nullopt;
    return answers_[next_answer_ - 1][next_key_++];
  }
  console::Keystroke wait() override {
    if (screen_ != nullptr) waits.push_back(*screen_);
    if (next_answer_ == answers_.size()) throw console::InputEnded();
    ++next_answer_;
    next_key_ = 1;
    return answers_[next_answer_ - 1][0];
  }
  std::size_t answers_left() const { return answers_.size() - next_answer_; }

  // The screen at each wait, in the order of the answers, and last the screen
  // of a wait that found no answer left.
  std::vector<console::TextScreen> waits;

 private:
  std::vector<std::vector<console::Keystroke>> answers_;
  std::size_t next_answer_ = 0;  // answers started so far
  std::size_t next_key_ = 0;     // keys of the current answer handed over
  const console::TextScreen* screen_ = nullptr;
};

// Pauses that take no time, remembering their steps and the screen they showed.
class PauseRecorder : public console::PauseClock {
 public:
  void watch(const console::TextScreen& screen) { screen_ = &screen; }
  void count_steps(long steps) override {
    counted.push_back(steps);
    if (screen_ != nullptr) screens.push_back(*screen_);
  }
  std::vector<long> counted;
  std::vector<console::TextScreen> screens;

 private:
  const console::TextScreen* screen_ = nullptr;
};

// A console played by a script, with every wait and pause recorded.
struct ScriptedConsole {
  ScriptedConsole() {
    answers.watch(console.screen);
    pauses.watch(console.screen);
  }
  ScriptedConsole(const ScriptedConsole&) = delete;
  ScriptedConsole& operator=(const ScriptedConsole&) = delete;

  AnswerScript answers;
  console::QuietDisplay display;
  PauseRecorder pauses;
  console::Console console{answers, display, pauses};
};

using console::testing::trimmed_row;

// The `length` characters of a row from `column` on.
inline std::string text_at(const console::TextScreen& screen, int row, int column, std::size_t length) {
  return screen.row_text(row).substr(static_cast<std::size_t>(column - 1), length);
}

// `text` placed at `column` of an otherwise blank row, trailing blanks dropped.
inline std::string placed(int column, std::string_view text) {
  std::string row(static_cast<std::size_t>(column - 1), ' ');
  row += text;
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

// Texts placed at their columns on one row, trailing blanks dropped.
struct Placed {
  int column;
  std::string_view text;
};
inline std::string row_of(std::initializer_list<Placed> pieces) {
  std::string row;
  for (const Placed& piece : pieces) {
    const auto start = static_cast<std::size_t>(piece.column - 1);
    if (row.size() < start + piece.text.size()) row.resize(start + piece.text.size(), ' ');
    row.replace(start, piece.text.size(), piece.text);
  }
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

// A prompt at `column` answered at `mark_column`: "? " and what was typed.
inline std::string prompt_row(int column, std::string_view prompt, int mark_column, std::string_view typed) {
  std::string row(static_cast<std::size_t>(column - 1), ' ');
  row += prompt;
  row.resize(static_cast<std::size_t>(mark_column - 1), ' ');
  row += "? ";
  row += typed;
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

// Rows a to b of the screen, each without its trailing blanks.
inline std::vector<std::string> trimmed_rows(const console::TextScreen& screen, int first, int last) {
  std::vector<std::string> rows;
  for (int row = first; row <= last; ++row) rows.push_back(trimmed_row(screen, row));
  return rows;
}

// A screen kept as a text file: 25 lines, line n being row n with its trailing
// blanks removed (an empty line is an empty row).
inline std::vector<std::string> read_screen_fixture(const std::string& name) {
  std::ifstream file(std::string(HANDICAP_FIXTURE_DIR) + "/" + name);
  EXPECT_TRUE(file.is_open()) << "no fixture " << name;
  std::vector<std::string> rows;
  for (std::string line; std::getline(file, line);) rows.push_back(line);
  EXPECT_EQ(rows.size(), static_cast<std::size_t>(console::SCREEN_ROWS)) << name;
  return rows;
}

// Compares a whole screen with a fixture row by row, naming each differing row.
inline void expect_screen(const console::TextScreen& screen, const std::string& fixture) {
  const std::vector<std::string> expected = read_screen_fixture(fixture);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    EXPECT_EQ(trimmed_row(screen, row), expected[i]) << fixture << ", row " << row;
  }
}

}  // namespace handicapper::testing
