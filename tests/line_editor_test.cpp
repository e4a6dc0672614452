// The line editor: its rules key by key, and on the screen the echo and erasing.
//
// The 255-character limit, erasing across wrapped rows, ignored keys and a
// typed-ahead Enter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/line_editor.h"
#include "console/line_input.h"
#include "tests/support/keystrokes.h"
#include "tests/support/screen_rows.h"
#include "tests/support/scripted_console.h"

namespace console {
namespace {

using namespace testing::keys;

using testing::trimmed_row;
using testing::Typing;

// What the last key does to a line on which `typed` was typed before it.
TEST(LineEditor, WhatEachKeyDoesToTheLine) {
  struct Case {
    const char* what;
    std::string typed;
    Keystroke key;
    LineEdit edit;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"a character is added", "AB", Keystroke::character('C'), {true, 0, false}, "ABC"},
      {"a blank is a character", "AB", Keystroke::character(' '), {true, 0, false}, "AB "},
      {"so is the tilde, the last of them", "AB", Keystroke::character('~'), {true, 0, false}, "AB~"},
      {"Backspace takes the last one off", "AB", BACKSPACE, {false, 1, false}, "A"},
      {"so does Left", "AB", LEFT, {false, 1, false}, "A"},
      {"Esc takes them all", "ABC", ESC, {false, 3, false}, ""},
      {"nothing to erase", "", BACKSPACE, {false, 0, false}, ""},
      {"nothing for Esc to erase", "", ESC, {false, 0, false}, ""},
      {"Enter ends the line as it is", "AB", ENTER, {false, 0, true}, "AB"},
      {"a full line takes no more", std::string(255, 'a'), Keystroke::character('Z'), {}, std::string(255, 'a')},
      {"Right changes nothing", "AB", Keystroke::special(KeyCode::right), {}, "AB"},
      {"nor does Delete", "AB", Keystroke::character(127), {}, "AB"},
      {"nor a character above 126", "AB", Keystroke::character(200), {}, "AB"},
      {"nor a line feed", "AB", Keystroke::character('\n'), {}, "AB"},
      {"nor the control code just below the blank", "AB", Keystroke::character(31), {}, "AB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LineEditor editor;
    for (const char typed : c.typed) editor.take(Keystroke::character(static_cast<std::uint8_t>(typed)));
    EXPECT_EQ(editor.take(c.key), c.edit);
    EXPECT_EQ(editor.line(), c.line);
  }
}

// What a line shows as it is typed and erased, seen mid-line: the script of
// keys runs out before any Enter. `typed`, then `keys`, then `after` are typed
// at row 2, `column`; `rows` are rows 2 and on, trimmed.
TEST(LineEditor, EchoAndErasingOnTheScreen) {
  const std::string to_column_76(76, ' ');
  const std::vector<Keystroke> without_meaning = {
      key(KeyCode::right), key(KeyCode::up),     key(KeyCode::down), key(KeyCode::home), key(KeyCode::end),
      key(KeyCode::delete_key), key(KeyCode::insert), key(KeyCode::f1), OTHER, ch('\t'), code(1), code(127),
      code(130), code(255), ch('\n')};
  struct Case {
    const char* what;
    int column;
    std::string typed;
    std::vector<Keystroke> keys;
    std::string after;
    std::vector<std::string> rows;
    int cursor_row;
    int cursor_column;
  };
  const std::vector<Case> cases = {
      {"Backspace erases the last character", 1, "ABC", {BACKSPACE}, "D", {"? ABD"}, 2, 6},
      {"so does Left", 1, "ABC", {LEFT}, "D", {"? ABD"}, 2, 6},
      {"Esc blanks the line back to the mark", 1, "XYZ", {ESC}, "", {"?"}, 2, 3},
      {"erasing an empty line leaves the mark", 1, "", {BACKSPACE, LEFT, ESC}, "", {"?"}, 2, 3},
      {"keys without meaning echo nothing and move nothing", 1, "AB", without_meaning, "C", {"? ABC"}, 2, 6},
      // "? " in columns 77-78, the text from 79, wrapping into row 3.
      {"erasing after a wrap", 77, "ABC", {BACKSPACE}, "", {to_column_76 + "? AB", ""}, 3, 1},
      {"erasing back across the wrap to column 80", 77, "ABC", {BACKSPACE, BACKSPACE}, "",
       {to_column_76 + "? A", ""}, 2, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Typing t(2, c.column);
    t.keys.type(c.typed);
    for (const Keystroke k : c.keys) t.keys.key(k);
    t.keys.type(c.after);
    EXPECT_THROW(input_text(t.console), InputEnded);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(trimmed_row(t.screen(), 2 + static_cast<int>(i)), c.rows[i]) << "row " << 2 + i;
    }
    EXPECT_EQ(t.screen().cursor_row(), c.cursor_row);
    EXPECT_EQ(t.screen().cursor_column(), c.cursor_column);
  }
}

TEST(LineEditor, KeysBeyondTheLimitAreDroppedUnseen) {
  Typing t(1, 1);
  t.keys.type(std::string(255, 'a')).type("Z").key(BACKSPACE).type("\r");
  const std::string line = input_text(t.console);
  EXPECT_EQ(line, std::string(254, 'a'));
  // "? " plus 255 characters fill rows 1-3 and 17 cells of row 4; the 256th key
  // was never echoed, and the Backspace removed the 255th.
  EXPECT_EQ(t.screen().cell(4, 17).code, ' ');
  EXPECT_EQ(t.screen().cell(4, 16).code, 'a');
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(t.screen().row_text(row).find('Z'), std::string::npos);
}

TEST(LineEditor, TypedAheadEnterCompletesTheLineAtOnce) {
  Typing t(1, 1);
  t.keys.type("\rLATER\r");
  EXPECT_EQ(input_text(t.console), "");
  EXPECT_EQ(input_text(t.console), "LATER");
  EXPECT_EQ(t.keys.remaining(), 0u);
}

}  // namespace
}  // namespace console
