// Line input: the "? " mark, the cursor while typing, the line's end and the key wait.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/line_input.h"
#include "console/run_time_error.h"
#include "tests/support/run_time_errors.h"
#include "tests/support/screen_rows.h"
#include "tests/support/scripted_console.h"

namespace console {
namespace {

using testing::trimmed_row;
using testing::Typing;

TEST(InputValues, WritesTheMarkEchoesAndEndsTheLine) {
  Typing t(5, 57);
  t.keys.type("MISTY\r");
  EXPECT_EQ(input_text(t.console), "MISTY");
  EXPECT_EQ(trimmed_row(t.screen(), 5), std::string(56, ' ') + "? MISTY");
  EXPECT_EQ(t.screen().cursor_row(), 6);
  EXPECT_EQ(t.screen().cursor_column(), 1);
}

TEST(InputValues, MarkIsWrittenAsSingleCharactersAcrossTheRowEnd) {
  Typing t(3, 80);
  t.keys.type("\r");
  input_text(t.console);
  EXPECT_EQ(t.screen().cell(3, 80).code, '?');
  EXPECT_EQ(t.screen().cell(4, 1).code, ' ');
  // The mark's blank moved the cursor to row 4, column 2; Enter's new line goes to row 5.
  EXPECT_EQ(t.screen().cursor_row(), 5);
}

TEST(InputValues, ShowsTheCursorOnlyWhileTyping) {
  // Each key its own answer, so the screen is recorded as every key is awaited.
  testing::ScriptedConsole run;
  run.keys.key(Keystroke::character('A')).key(Keystroke::character('B')).key(Keystroke::character(KEY_ENTER));
  ASSERT_FALSE(run.console.screen.cursor_visible());
  input_text(run.console);
  ASSERT_EQ(run.keys.waits.size(), 3u);
  for (const TextScreen& waiting : run.keys.waits) EXPECT_TRUE(waiting.cursor_visible());
  EXPECT_FALSE(run.console.screen.cursor_visible());

  // A cursor that was already shown stays shown.
  run.console.screen.set_cursor_visible(true);
  run.keys.line("");
  input_text(run.console);
  EXPECT_TRUE(run.console.screen.cursor_visible());
}

TEST(InputValues, NumberTooLargeEndsAfterTheNewLine) {
  Typing t(3, 57);
  t.keys.type("1E39\r");
  testing::expect_run_time_error(ErrorNumber::overflow, error_location::NUMBER_ITEM, [&] { input_number(t.console); });
  EXPECT_EQ(t.screen().cursor_row(), 4);
  EXPECT_EQ(t.screen().cursor_column(), 1);
}

TEST(WaitKeys, TakesKeysWithoutEchoAndCodeZeroForSpecialKeys) {
  Typing t(7, 9);
  t.keys.key(Keystroke::special(KeyCode::f5)).type("Q");
  const auto before = t.screen().revision();
  EXPECT_EQ(wait_keys(t.console, 1), std::string(1, '\0'));
  EXPECT_EQ(wait_keys(t.console, 1), "Q");
  EXPECT_EQ(wait_keys(t.console, 0), "");
  EXPECT_EQ(t.screen().revision(), before);
  EXPECT_EQ(t.screen().cursor_row(), 7);
  EXPECT_EQ(t.screen().cursor_column(), 9);
}

TEST(WaitKeys, NegativeCountIsErrorFive) {
  Typing t;
  testing::expect_run_time_error(ErrorNumber::invalid_operation, error_location::WAIT_KEYS_COUNT,
                                 [&] { wait_keys(t.console, -1); });
}

}  // namespace
}  // namespace console
