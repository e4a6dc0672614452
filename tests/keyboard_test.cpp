// Keystrokes and taking them: what each predicate says of a key, and when taking one shows the screen.
#include <gtest/gtest.h>

#include <vector>

#include "console/console.h"
#include "console/keyboard.h"
#include "tests/support/scripted_console.h"

namespace console {
namespace {

TEST(Keystroke, WhatEachPredicateSays) {
  struct Case {
    const char* what;
    Keystroke key;
    bool character, printable, enter, backspace, esc, left;
  };
  const std::vector<Case> cases = {
      {"a letter", Keystroke::character('A'), true, true, false, false, false, false},
      {"the blank", Keystroke::character(' '), true, true, false, false, false, false},
      {"the tilde, the last printable", Keystroke::character('~'), true, true, false, false, false, false},
      {"Delete", Keystroke::character(127), true, false, false, false, false, false},
      {"a control character", Keystroke::character(31), true, false, false, false, false, false},
      {"code page 437", Keystroke::character(205), true, false, false, false, false, false},
      {"Enter", Keystroke::character(KEY_ENTER), true, false, true, false, false, false},
      {"Backspace", Keystroke::character(KEY_BACKSPACE), true, false, false, true, false, false},
      {"Esc", Keystroke::character(KEY_ESC), true, false, false, false, true, false},
      {"Left", Keystroke::special(KeyCode::left), false, false, false, false, false, true},
      {"Right", Keystroke::special(KeyCode::right), false, false, false, false, false, false},
      {"any other key", Keystroke::special(KeyCode::other), false, false, false, false, false, false},
      // A key of its own is no character, whatever code it carries.
      {"F1 carrying Enter's code", Keystroke{KEY_ENTER, KeyCode::f1}, false, false, false, false, false, false},
      {"Left carrying a letter", Keystroke{'A', KeyCode::left}, false, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.key.is_character(), c.character);
    EXPECT_EQ(c.key.is_printable(), c.printable);
    EXPECT_EQ(c.key.is_enter(), c.enter);
    EXPECT_EQ(c.key.is_backspace(), c.backspace);
    EXPECT_EQ(c.key.is_esc(), c.esc);
    EXPECT_EQ(c.key.is_left(), c.left);
  }
}

TEST(ConsoleTakeKey, ShowsTheScreenOnlyWhenItMustWait) {
  // With nothing typed ahead the screen is presented before the wait; keys
  // already typed are taken without a frame.
  testing::ScriptedConsole waiting;
  waiting.keys.key(Keystroke::character(KEY_ENTER)).key(Keystroke::character(KEY_ENTER));
  waiting.console.take_key();
  waiting.console.take_key();
  EXPECT_EQ(waiting.display.presented, 2);

  testing::Typing typed_ahead;
  typed_ahead.keys.type("ab");
  typed_ahead.console.take_key();
  typed_ahead.console.take_key();
  EXPECT_EQ(typed_ahead.display.presented, 0);
}

}  // namespace
}  // namespace console
