// The text screen's rules: wrapping, scrolling, zones and tabs, blanks, cursor_left, colours, errors.
//
// Wrapping at column 80, scrolling with row 25 fixed.
#include <gtest/gtest.h>

#include <string>

#include "console/run_time_error.h"
#include "console/text_screen.h"
#include "tests/support/run_time_errors.h"
#include "tests/support/screen_rows.h"

namespace console {
namespace {

// The count is cast to size_t, so n must not be negative: -1 would become an enormous length. Zero
// is fine and gives an empty text, which one case below relies on.
std::string repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

using testing::trimmed_row;

// Row and column both count from 1, in the order locate takes them.
struct Position {
  int row;
  int column;
};

// Both checks are EXPECT, so a wrong row does not hide a wrong column. A failure is reported at
// these lines, not at the caller's, which is why many of the table loops add a SCOPED_TRACE to
// name the case.
void expect_cursor(const TextScreen& screen, Position at) {
  EXPECT_EQ(screen.cursor_row(), at.row);
  EXPECT_EQ(screen.cursor_column(), at.column);
}

// There is no cls here on purpose: what is checked is the state the constructor leaves. In 0x07
// the low digit is the foreground, 7, and the high digit the background, 0.
TEST(TextScreenStart, IsLightGreyOnBlackWithHiddenCursor) {
  TextScreen screen;
  EXPECT_EQ(screen.current_attribute().bits, 0x07);
  EXPECT_FALSE(screen.cursor_visible());
}

// The whole length is weighed before the first character is written: 143 characters cannot fit in
// 80 columns, so row 1 stays empty although the cursor stood at its start. The A's then fill row
// 2, and the 63 B's leave the cursor in column 64 of row 3.
TEST(PrintText, TextLongerThanARowStartsOnTheRowBelowEvenFromColumnOne) {
  TextScreen screen;
  screen.cls();
  const std::string text = repeat('A', 80) + repeat('B', 63);
  screen.print_text(text);
  EXPECT_EQ(trimmed_row(screen, 1), "");
  EXPECT_EQ(screen.row_text(2), repeat('A', 80));
  EXPECT_EQ(trimmed_row(screen, 3), repeat('B', 63));
  expect_cursor(screen, {3, 64});
  screen.new_line();
  expect_cursor(screen, {4, 1});
}

// Writing column 80 moves the cursor on at once, to the start of row 2. A new line after a full
// row therefore leaves a blank row behind, and the cursor lands on row 3.
TEST(PrintText, ExactFitEndsTheRowWithoutANewLineBefore) {
  TextScreen screen;
  screen.cls();
  screen.print_text(repeat('X', 80));
  EXPECT_EQ(screen.row_text(1), repeat('X', 80));
  expect_cursor(screen, {2, 1});
  screen.new_line();
  expect_cursor(screen, {3, 1});
  EXPECT_EQ(trimmed_row(screen, 2), "");
}

TEST(PrintText, FitsOrMovesDownByLengthAndColumn) {
  struct Case {
    int column;
    int length;
    Position text_start;
    Position cursor_after;
  };
  // The columns left of the cursor plus the length decide. From column 80, 79 + 1 = 80 still fits,
  // while 79 + 2 = 81 sends both characters to row 2.
  const Case cases[] = {
      {70, 20, {2, 1}, {2, 21}},   // 69 + 20 > 80: starts on the next row
      {61, 20, {1, 61}, {2, 1}},   // fits exactly and ends the row
      {1, 0, {1, 1}, {1, 1}},      // an empty text changes nothing
      {80, 1, {1, 80}, {2, 1}},
      {80, 2, {2, 1}, {2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("column " + std::to_string(c.column) + ", length " + std::to_string(c.length));
    TextScreen screen;
    screen.cls();
    screen.locate(1, c.column);
    screen.print_text(repeat('Q', c.length));
    // With length 0 nothing is written, so there is no Q to look for and only the cursor counts.
    if (c.length > 0) {
      EXPECT_EQ(screen.cell(c.text_start.row, c.text_start.column).code, 'Q');
    }
    expect_cursor(screen, c.cursor_after);
  }
}

TEST(NewLine, ScrollsRowsOneToTwentyFourAndNeverRowTwentyFive) {
  TextScreen screen;
  screen.cls();
  screen.locate(1, 1);
  screen.print_text("TOP");
  screen.locate(25, 1);
  screen.print_text("BOTTOM");
  // Text from column 26 leaves 25 blanks before it, and 25 + 25 = 50 fits on the row. Printing
  // thus causes no move of its own, and the single scroll counted below comes from new_line.
  screen.locate(24, 26);
  screen.print_text(repeat('T', 25));
  screen.new_line();
  EXPECT_EQ(trimmed_row(screen, 23), repeat(' ', 25) + repeat('T', 25));
  EXPECT_EQ(trimmed_row(screen, 24), "");
  EXPECT_EQ(trimmed_row(screen, 25), "BOTTOM");
  EXPECT_EQ(trimmed_row(screen, 1), "");  // the old row 1 is gone
  expect_cursor(screen, {24, 1});
  EXPECT_EQ(screen.scroll_count(), 1u);
}

TEST(NewLine, RowByRow) {
  struct Case {
    int from_row;
    Position to;
    std::uint64_t scrolls;
  };
  const Case cases[] = {
      {1, {2, 1}, 0},
      {23, {24, 1}, 0},
      {24, {24, 1}, 1},
      {25, {24, 1}, 1},  // back into the scrolling area, which moves all the same
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("from row " + std::to_string(c.from_row));
    TextScreen screen;
    screen.cls();
    // Starting in column 40 makes the return to column 1 visible in every case.
    screen.locate(c.from_row, 40);
    screen.new_line();
    expect_cursor(screen, c.to);
    EXPECT_EQ(screen.scroll_count(), c.scrolls);
  }
}

// The colour is set after cls, so the two rows can be told apart: row 23 is the old row 24, still
// 0x07 from cls, while the fresh row 24 has foreground 2 on background 1, which is 0x12. Column 80
// shows that the fill reaches the end of the row.
TEST(NewLine, ScrollFillsRowTwentyFourWithTheCurrentAttribute) {
  TextScreen screen;
  screen.cls();
  screen.set_color(2, 1);
  screen.locate(24, 1);
  screen.new_line();
  EXPECT_EQ(screen.cell(24, 80).attribute.bits, 0x12);
  EXPECT_EQ(screen.cell(23, 80).attribute.bits, 0x07);
}

// Zones start every 14 columns, at 1, 15, 29, 43 and 57. The last one runs on to column 80, so
// from 57 or beyond there is no next zone and the cursor goes to the row below.
TEST(NextZone, MovesToTheNextZoneOrEndsTheLine) {
  struct Case {
    int from;
    Position to;
  };
  const Case cases[] = {
      {1, {1, 15}},  {14, {1, 15}}, {15, {1, 29}}, {28, {1, 29}}, {42, {1, 43}},
      {43, {1, 57}}, {56, {1, 57}}, {57, {2, 1}},  {70, {2, 1}},  {80, {2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("from column " + std::to_string(c.from));
    TextScreen screen;
    screen.cls();
    screen.locate(1, c.from);
    screen.next_zone();
    expect_cursor(screen, c.to);
  }
}

TEST(TabTo, MovesRightByBlanksOrToTheColumnOnTheNextRow) {
  struct Case {
    int from;
    int target;
    Position to;
  };
  // A target within 1-256 is reduced first and then compared with the cursor: 256 gives 255 mod 80
  // + 1 = 16, right of column 10, so the row stays. Targets that become column 1 lie left of
  // column 10 and therefore need a new line.
  const Case cases[] = {
      {42, 42, {1, 42}},  // already there: nothing written
      {43, 42, {2, 42}},  // left of the cursor: new line, then 41 blanks
      {1, 25, {1, 25}},
      {1, 81, {1, 1}},    // (81 - 1) mod 80 + 1
      {10, 256, {1, 16}},
      {10, 257, {2, 1}},  // outside 1-256 means column 1
      {10, 0, {2, 1}},
      {10, -5, {2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("tab_to(" + std::to_string(c.target) + ") from column " + std::to_string(c.from));
    TextScreen screen;
    screen.cls();
    screen.locate(1, c.from);
    screen.tab_to(c.target);
    expect_cursor(screen, c.to);
  }
}

// The new line comes first: what stands right of the cursor on its row is
// not blanked on the way.
TEST(TabTo, LeftOfTheCursorLeavesTheRestOfTheRowAlone) {
  TextScreen screen;
  screen.cls();
  screen.locate(1, 60);
  screen.print_text("KEEP");
  screen.locate(1, 43);
  screen.tab_to(42);
  // The string counts from 0, so column 60 is offset 59. Blanking from column 43 to the end of the
  // row would have wiped these four letters.
  EXPECT_EQ(screen.row_text(1).substr(59, 4), "KEEP");
  expect_cursor(screen, {2, 42});
}

// Going from column 1 to 25 writes 24 blanks. The target column itself is not written and keeps
// the background cls gave it.
TEST(TabTo, WritesBlanksInTheCurrentAttribute) {
  TextScreen screen;
  screen.cls();
  screen.set_color(std::nullopt, 4);
  screen.tab_to(25);
  for (int column = 1; column <= 24; ++column) EXPECT_EQ(screen.cell(1, column).attribute.background(), 4);
  EXPECT_EQ(screen.cell(1, 25).attribute.background(), 0);
}

// Six blanks from column 78 fill 78 to 80 and then 1 to 3 of row 2. A text of that length would
// have moved down first, since 77 + 6 is more than 80.
TEST(Spc, WrapsLikeAnyCharacterWithoutANewLineFirst) {
  TextScreen screen;
  screen.cls();
  screen.set_color(7, 2);
  screen.locate(1, 78);
  screen.spc(6);
  expect_cursor(screen, {2, 4});
  EXPECT_EQ(screen.cell(1, 78).attribute.background(), 2);
  EXPECT_EQ(screen.cell(2, 3).attribute.background(), 2);
  EXPECT_EQ(screen.cell(2, 4).attribute.background(), 0);
}

// For example, 262 mod 256 = 6 leaves the cursor in column 7, and 85 mod 80 = 5 in column 6. A
// count of 80 or 256 comes to 0 and writes nothing; the row check tells that from 80 blanks, which
// would end on row 2.
TEST(Spc, CountIsTakenModuloTwoFiftySixThenEighty) {
  struct Case {
    int count;
    int column_after;
  };
  const Case cases[] = {{0, 1}, {6, 7}, {80, 1}, {85, 6}, {256, 1}, {262, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE("spc(" + std::to_string(c.count) + ")");
    TextScreen screen;
    screen.cls();
    screen.spc(c.count);
    EXPECT_EQ(screen.cursor_column(), c.column_after);
    EXPECT_EQ(screen.cursor_row(), 1);
  }
}

TEST(PutChar, FiftyLinesFromColumnSixteen) {
  TextScreen screen;
  screen.cls();
  screen.locate(8, 16);
  for (int i = 0; i < 50; ++i) screen.put_char(DOUBLE_LINE);
  expect_cursor(screen, {8, 66});
  EXPECT_EQ(screen.cell(8, 15).code, ' ');
  EXPECT_EQ(screen.cell(8, 16).code, DOUBLE_LINE);
  EXPECT_EQ(screen.cell(8, 65).code, DOUBLE_LINE);
  EXPECT_EQ(screen.cell(8, 66).code, ' ');
}

// Row 25 is apart only for scrolling: stepping back from its first column still leads to the end
// of row 24.
TEST(CursorLeft, StepsBackAcrossRowsAndStopsAtTheTopLeft) {
  struct Case {
    Position from;
    Position to;
  };
  const Case cases[] = {
      {{5, 10}, {5, 9}},
      {{5, 1}, {4, 80}},
      {{1, 1}, {1, 1}},
      {{25, 1}, {24, 80}},
  };
  for (const Case& c : cases) {
    TextScreen screen;
    screen.cls();
    screen.locate(c.from.row, c.from.column);
    screen.cursor_left();
    expect_cursor(screen, c.to);
  }
}

// An omitted part keeps its old value. A foreground of 16 or more sets the top bit and stores the
// rest: 23 is 7 with blinking, and over background 1 that makes 0x80 + 0x10 + 7 = 0x97.
TEST(SetColor, ForegroundAndBackgroundApart) {
  struct Case {
    std::optional<int> foreground;
    std::optional<int> background;
    std::uint8_t bits;
  };
  // Starting from light grey on blue.
  const Case cases[] = {
      {15, std::nullopt, 0x1f},
      {7, std::nullopt, 0x17},
      {23, std::nullopt, 0x97},  // 16-31 blink
      {16, std::nullopt, 0x90},  // the first of them: black, blinking
      {std::nullopt, 9, 0x17},   // background taken modulo 8
      {std::nullopt, 0, 0x07},
      {31, 15, 0xff},
  };
  for (const Case& c : cases) {
    TextScreen screen;
    screen.set_color(7, 1);
    screen.set_color(c.foreground, c.background);
    EXPECT_EQ(screen.current_attribute().bits, c.bits);
  }
}

TEST(SetColor, KeepsCellsAlreadyWritten) {
  TextScreen screen;
  screen.cls();
  screen.print_text("A");
  screen.set_color(15);
  screen.print_text("B");
  EXPECT_EQ(screen.cell(1, 1).attribute.foreground(), 7);
  EXPECT_EQ(screen.cell(1, 2).attribute.foreground(), 15);
}

TEST(Cls, BlanksEveryCellInTheCurrentAttribute) {
  TextScreen screen;
  screen.locate(25, 80);
  screen.print_text("Z");
  screen.set_color(15);
  screen.cls();
  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    for (int column = 1; column <= SCREEN_WIDTH; ++column) {
      // ASSERT stops at the first wrong cell instead of reporting one failure after another. The
      // extra parentheses keep the macro from splitting its argument at the comma inside the
      // braces.
      ASSERT_EQ(screen.cell(row, column), (Cell{' ', Attribute{0x0f}}));
    }
  }
  expect_cursor(screen, {1, 1});
}

TEST(OutOfRange, LocateAndSetColorAreErrorFive) {
  struct Case {
    const char* what;
    void (*call)(TextScreen&);
    int location;
  };
  // Rows 26, column 81, foreground 32 and background 16 are the first values past each upper
  // limit; 31 and 15 are accepted in the colour table above. The lambdas capture nothing, which
  // lets them convert to the plain function pointer in Case.
  const Case cases[] = {
      {"row 0", [](TextScreen& s) { s.locate(0, 1); }, error_location::LOCATE},
      {"row 26", [](TextScreen& s) { s.locate(26, 1); }, error_location::LOCATE},
      {"column 81", [](TextScreen& s) { s.locate(1, 81); }, error_location::LOCATE},
      {"foreground 32", [](TextScreen& s) { s.set_color(32); }, error_location::SET_COLOR},
      {"background 16", [](TextScreen& s) { s.set_color(std::nullopt, 16); }, error_location::SET_COLOR},
      {"foreground -1", [](TextScreen& s) { s.set_color(-1); }, error_location::SET_COLOR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextScreen screen;
    testing::expect_run_time_error(ErrorNumber::invalid_operation, c.location, [&] { c.call(screen); });
  }
  TextScreen screen;
  EXPECT_NO_THROW(screen.locate(25, 1));
}

// Each step is compared with a revision read just before it, so one change cannot stand in for
// another. Only growth is checked, not its size, which leaves open how many steps one call adds.
TEST(Revision, GrowsWithVisibleChangesOnly) {
  TextScreen screen;
  const auto start = screen.revision();
  screen.set_color(15);  // changes nothing a viewer sees yet
  EXPECT_EQ(screen.revision(), start);
  screen.print_text("A");
  EXPECT_GT(screen.revision(), start);
  const auto after_text = screen.revision();
  // The cursor starts hidden, so this call really changes something.
  screen.set_cursor_visible(true);
  EXPECT_GT(screen.revision(), after_text);
  // A new line moves only the cursor, and a viewer sees that too.
  const auto before_new_line = screen.revision();
  screen.new_line();
  EXPECT_GT(screen.revision(), before_new_line);
}

}  // namespace
}  // namespace console
