// Keystrokes and taking them: a key of its own carrying a character code, and when taking one shows the screen.
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/keyboard.h"
#include "tests/support/scripted_console.h"

namespace console {
namespace {

// A key of its own is no character, whatever code it carries: a back end
// may leave the code of the character it would have typed.
TEST(Keystroke, AKeyOfItsOwnIsNoCharacterWhateverCodeItCarries) {
  const Keystroke f1_with_enter{KEY_ENTER, KeyCode::f1};
  EXPECT_FALSE(f1_with_enter.is_character());
  EXPECT_FALSE(f1_with_enter.is_enter());
  const Keystroke left_with_letter{'A', KeyCode::left};
  EXPECT_FALSE(left_with_letter.is_printable());
  EXPECT_TRUE(left_with_letter.is_left());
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
