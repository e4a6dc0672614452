// Reading the handicapper's screens in tests: rows built from placed texts, prompts, and screens kept as fixture files.
//
// The console they are read from is the support's ScriptedConsole, which
// records the screen at every wait and pause.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_screen.h"
#include "tests/support/screen_rows.h"
#include "tests/support/scripted_console.h"

namespace handicapper::testing {

using console::testing::KeyScript;
using console::testing::PauseRecorder;
using console::testing::ScriptedConsole;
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
