// The screen pieces several screens share: the spacer row, the any-key wait, the busy pause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/text_screen.h"
#include "handicapper/screen_pieces.h"
#include "tests/handicapper_screens.h"
#include "tests/support/scripted_console.h"

namespace handicapper {
namespace {

using console::Keystroke;
using console::TextScreen;
using testing::placed;
using testing::ScriptedConsole;
using testing::trimmed_row;

// Blanks are drawn in the colour of the moment, so it shows how far the row
// was written: the tab's blanks up to column 38, then the spacer in 39.
TEST(SpacerLine, OneBlankInColumn39AndTheCursorOnTheNextRow) {
  TextScreen screen;
  screen.cls();
  screen.locate(5, 1);
  screen.set_color(7, 1);
  spacer_line(screen);
  EXPECT_EQ(trimmed_row(screen, 5), "");
  for (int column = 1; column <= console::SCREEN_WIDTH; ++column) {
    EXPECT_EQ(screen.cell(5, column).attribute.background(), column <= 39 ? 1 : 0) << "column " << column;
  }
  EXPECT_EQ(screen.cursor_row(), 6);
  EXPECT_EQ(screen.cursor_column(), 1);
}

TEST(PressAnyKey, AnyOneKeyEndsTheWaitOnRow24AndLeavesACleanScreen) {
  const std::vector<Keystroke> keys = {
      Keystroke::character('x'), Keystroke::character(console::KEY_ENTER), Keystroke::character(console::KEY_ESC),
      Keystroke::character(0), Keystroke::special(console::KeyCode::left), Keystroke::special(console::KeyCode::f12)};
  for (const Keystroke key : keys) {
    SCOPED_TRACE(::testing::Message() << "character " << int{key.character_code} << ", special key " << static_cast<int>(key.special_key));
    ScriptedConsole run;
    run.console.screen.cls();
    run.console.screen.print_text("ABOVE");
    run.keys.key(key).line("NEXT");
    press_any_key(run.console);

    ASSERT_EQ(run.keys.waits.size(), 1u);
    const TextScreen& waiting = run.keys.waits[0];
    // The new line after the text scrolls, so the text waits on row 23.
    EXPECT_EQ(trimmed_row(waiting, 23), placed(26, "PRESS ANY KEY TO CONTINUE"));
    EXPECT_EQ(trimmed_row(waiting, 24), "");
    EXPECT_EQ(waiting.cursor_row(), 24);
    EXPECT_EQ(waiting.cursor_column(), 1);

    const TextScreen& after = run.console.screen;
    for (int row = 1; row <= console::SCREEN_ROWS; ++row) EXPECT_EQ(trimmed_row(after, row), "") << "row " << row;
    EXPECT_EQ(after.cursor_row(), 5);
    EXPECT_EQ(after.cursor_column(), 1);
    EXPECT_EQ(run.keys.answers_left(), 1u) << "one keystroke is taken, no more";
  }
}

TEST(BusyPause, ShowsTheScreenCountsTheStepsAndLeavesTypedKeysQueued) {
  console::testing::Typing t(4, 10);
  t.keys.type("AB");
  t.screen().print_text("BUSY");
  busy_pause(t.console, 1234);
  EXPECT_EQ(t.display.presented, 1);
  EXPECT_EQ(t.pauses.counted, std::vector<long>{1234});
  EXPECT_EQ(t.keys.remaining(), 2u);
  EXPECT_EQ(trimmed_row(t.screen(), 4), placed(10, "BUSY"));
}

}  // namespace
}  // namespace handicapper
