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
#include "tests/support/keys_typed_ahead.h"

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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LineEditor editor;
    for (const char typed : c.typed) editor.take(Keystroke::character(static_cast<std::uint8_t>(typed)));
    EXPECT_EQ(editor.take(c.key), c.edit);
    EXPECT_EQ(editor.line(), c.line);
  }
}

TEST(LineEditor, BackspaceAndLeftEraseTheLastCharacter) {
  for (const Keystroke erase : {BACKSPACE, LEFT}) {
    Typing t(2, 1);
    t.keys.type("ABC").press(erase).type("D\r");
    EXPECT_EQ(input_text(t.console), "ABD");
    EXPECT_EQ(trimmed_row(t.screen(), 2), "? ABD");
  }
}

TEST(LineEditor, EraseOnAnEmptyLeavesTheMarkAlone) {
  Typing t(2, 1);
  t.keys.press(BACKSPACE).press(LEFT).press(ESC).type("\r");
  EXPECT_EQ(input_text(t.console), "");
  EXPECT_EQ(trimmed_row(t.screen(), 2), "?");
  EXPECT_EQ(t.screen().cell(2, 1).code, '?');
}

TEST(LineEditor, EscBlanksTheWholeLineBackToTheMark) {
  Typing t(2, 1);
  // No Enter: the script runs out after Esc, so the screen is seen mid-line.
  t.keys.type("XYZ").press(ESC);
  EXPECT_THROW(input_text(t.console), InputEnded);
  EXPECT_EQ(trimmed_row(t.screen(), 2), "?");
  EXPECT_EQ(t.screen().cursor_column(), 3);
}

TEST(LineEditor, ErasingFollowsATextThatWrappedAtColumnEighty) {
  Typing t(4, 77);  // "? " in columns 77-78, typed text from 79
  t.keys.type("ABC").press(BACKSPACE);
  EXPECT_THROW(input_text(t.console), InputEnded);
  EXPECT_EQ(t.screen().cell(4, 80).code, 'B');
  EXPECT_EQ(t.screen().cell(5, 1).code, ' ');
  EXPECT_EQ(t.screen().cursor_row(), 5);
  EXPECT_EQ(t.screen().cursor_column(), 1);

  // Erasing the first character of the wrapped row goes back to column 80 above.
  Typing u(4, 77);
  u.keys.type("ABC").press(BACKSPACE).press(BACKSPACE);
  EXPECT_THROW(input_text(u.console), InputEnded);
  EXPECT_EQ(u.screen().cell(4, 80).code, ' ');
  EXPECT_EQ(u.screen().cell(4, 79).code, 'A');
  EXPECT_EQ(u.screen().cursor_row(), 4);
  EXPECT_EQ(u.screen().cursor_column(), 80);
}

TEST(LineEditor, KeysBeyondTheLimitAreDroppedUnseen) {
  Typing t(1, 1);
  t.keys.type(std::string(255, 'a')).type("Z").press(BACKSPACE).type("\r");
  const std::string line = input_text(t.console);
  EXPECT_EQ(line, std::string(254, 'a'));
  // "? " plus 255 characters fill rows 1-3 and 17 cells of row 4; the 256th key
  // was never echoed, and the Backspace removed the 255th.
  EXPECT_EQ(t.screen().cell(4, 17).code, ' ');
  EXPECT_EQ(t.screen().cell(4, 16).code, 'a');
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(t.screen().row_text(row).find('Z'), std::string::npos);
}

TEST(LineEditor, IgnoresKeysWithoutMeaning) {
  Typing t(1, 1);
  for (const KeyCode key : {KeyCode::right, KeyCode::up, KeyCode::down, KeyCode::home, KeyCode::end,
                            KeyCode::delete_key, KeyCode::insert, KeyCode::f1, KeyCode::other}) {
    t.keys.type("x").press(Keystroke::special(key));
  }
  t.keys.type("\t\x01\x7f");
  t.keys.press(Keystroke::character(130)).press(Keystroke::character(255));
  t.keys.type("\n\r");
  EXPECT_EQ(input_text(t.console), std::string(9, 'x'));
  EXPECT_EQ(trimmed_row(t.screen(), 1), "? " + std::string(9, 'x'));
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
