// The line editor and the input mark: echo, the 255-character limit, erasing
// across wrapped rows, ignored keys, typed-ahead Enter, and wait_keys.
#include <gtest/gtest.h>

#include <string>

#include "console/line_input.h"
#include "console/run_time_error.h"
#include "console/scripted_keys.h"
#include "screen_rows.h"

namespace console {
namespace {

constexpr Keystroke LEFT = Keystroke::special(KeyCode::left);
constexpr Keystroke BACKSPACE = Keystroke::character(KEY_BACKSPACE);
constexpr Keystroke ESC = Keystroke::character(KEY_ESC);
constexpr Keystroke ENTER = Keystroke::character(KEY_ENTER);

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

TEST(Keyboard, ShowsTheScreenOnlyWhenItMustWait) {
  // A source with nothing typed ahead makes the keyboard present the screen
  // before it blocks; keys already typed are taken without a frame.
  struct OneAtATime : KeystrokeSource {
    std::optional<Keystroke> poll() override { return std::nullopt; }
    Keystroke wait() override { return ENTER; }
  };
  OneAtATime slow;
  QuietDisplay display;
  InstantPause pause;
  Console waiting(slow, display, pause);
  wait_keys(waiting, 2);
  EXPECT_EQ(display.presented, 2);

  Typing typed_ahead;
  typed_ahead.keys.type("ab");
  wait_keys(typed_ahead.console, 2);
  EXPECT_EQ(typed_ahead.display.presented, 0);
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
