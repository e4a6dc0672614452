// Line input: the "? " mark, the cursor while typing, the line's end, the key wait, typed answers' equality.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/line_input.h"
#include "console/run_time_error.h"
#include "console/scripted_keys.h"
#include "screen_rows.h"

namespace console {
namespace {

using testing::trimmed_row;

// A console on a script, with the cursor placed where a prompt left it.
struct Typing {
  ScriptedKeys keys;
  QuietDisplay display;
  InstantPause pause;
  Console console{keys, display, pause};

  explicit Typing(int row = 1, int column = 1) {
    console.screen.cls();
    console.screen.locate(row, column);
  }
  TextScreen& screen() { return console.screen; }
};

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
  struct WatchVisibility : KeystrokeSource {
    ScriptedKeys* keys;
    const TextScreen* screen;
    std::vector<bool> seen;
    std::optional<Keystroke> poll() override {
      seen.push_back(screen->cursor_visible());
      return keys->poll();
    }
    Keystroke wait() override { return keys->wait(); }
  };
  ScriptedKeys script;
  script.type("AB\r");
  WatchVisibility watch;
  QuietDisplay display;
  InstantPause pause;
  Console console(watch, display, pause);
  watch.keys = &script;
  watch.screen = &console.screen;
  ASSERT_FALSE(console.screen.cursor_visible());
  input_text(console);
  EXPECT_EQ(watch.seen, (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(console.screen.cursor_visible());

  // A cursor that was already shown stays shown.
  console.screen.set_cursor_visible(true);
  script.type("\r");
  input_text(console);
  EXPECT_TRUE(console.screen.cursor_visible());
}

TEST(InputValues, NumberTooLargeEndsAfterTheNewLine) {
  Typing t(3, 57);
  t.keys.type("1E39\r");
  EXPECT_THROW(input_number(t.console), RunTimeError);
  EXPECT_EQ(t.screen().cursor_row(), 4);
  EXPECT_EQ(t.screen().cursor_column(), 1);
}

TEST(WaitKeys, TakesKeysWithoutEchoAndCodeZeroForSpecialKeys) {
  Typing t(7, 9);
  t.keys.press(Keystroke::special(KeyCode::f5)).type("Q");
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
  try {
    wait_keys(t.console, -1);
    FAIL() << "no error";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.number(), ErrorNumber::invalid_operation);
  }
}

TEST(TextsEqual, SameLengthAndCodesOnly) {
  EXPECT_TRUE(texts_equal("Y", "Y"));
  EXPECT_FALSE(texts_equal("y", "Y"));
  EXPECT_FALSE(texts_equal("Y ", "Y"));
  EXPECT_FALSE(texts_equal("", "N"));
  EXPECT_TRUE(texts_equal("", ""));
}

}  // namespace
}  // namespace console
