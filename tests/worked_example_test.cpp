// The whole program on the worked example, its screens compared whole with fixture files.
//
// Four horses, race 5 at a track of nine characters, then a second, smaller
// race at the same meeting. Each ranking screen and the pick are compared whole
// with the screens kept in tests/fixtures (25 lines, row n on line n without
// its trailing blanks).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyboard.h"
#include "handicapper/program_flow.h"
#include "tests/handicapper_screens.h"

namespace handicapper {
namespace {

using console::TextScreen;
using testing::expect_screen;
using testing::row_of;
using testing::trimmed_row;

// Where each screen stands in the list of waits: one per answer.
constexpr std::size_t FIRST_REVIEW = 5 + 4 * 5;  // title, introduction, header; four horses
constexpr std::size_t SECOND_RACE_REVIEW = FIRST_REVIEW + 3 + 2 + 2 * 5;

struct WorkedExample : ::testing::Test {
  WorkedExample() {
    auto& a = run.keys;
    a.key(console::Keystroke::character(' ')).line("").line("NEWMARKET").line("12/06").line("5");
    a.line("MISTY DAWN").line("4").line("2000").line("1,1,0").line("Y");
    a.line("IRON DUKE").line("7").line("12345").line("3,1,1").line("Y");
    a.line("SEA BREEZE").line("3").line("5000").line("1,1,1").line("Y");
    a.line("LUCKY STAR").line("2").line("1000").line("0,1,0").line("N");
    a.line("").line("SEEN IT").line("");
    a.line("Y").line("6");
    a.line("IRON DUKE").line("8").line("9000").line("2 2 2").line("Y");
    a.line("DARK HORSE").line("5").line("100").line("0 0 1").line("N");
    a.line("").line("").line("");
    a.line("N");
    run_program(run.console);
  }
  const TextScreen& wait(std::size_t n) const { return run.keys.waits.at(n); }

  testing::ScriptedConsole run;
};

TEST_F(WorkedExample, ScreensMatchTheKeptScreens) {
  ASSERT_EQ(run.keys.answers_left(), 0u);
  expect_screen(wait(FIRST_REVIEW), "worked_example_dollars.txt");
  expect_screen(wait(FIRST_REVIEW + 1), "worked_example_finish.txt");
  expect_screen(wait(FIRST_REVIEW + 2), "worked_example_composite.txt");
  expect_screen(wait(FIRST_REVIEW + 3), "worked_example_pick.txt");
}

TEST_F(WorkedExample, SecondRaceShowsOnlyItsOwnHorsesAtTheSameMeeting) {
  const std::vector<std::string> race_line = {
      row_of({{18, "RACE # "}, {29, " 6 "}, {32, " AT "}, {43, "NEWMARKET"}, {52, " ON "}, {57, "12/06"}})};
  const std::vector<std::vector<std::string>> horse_rows = {
      {row_of({{18, " 1 "}, {27, "IRON DUKE"}, {42, "$ 1125"}}), row_of({{18, " 2 "}, {27, "DARK HORSE"}, {42, "$ 20"}})},
      {row_of({{18, " 1 "}, {27, "IRON DUKE"}, {45, " 1.5"}}), row_of({{18, " 2 "}, {27, "DARK HORSE"}, {45, " .2"}})},
      {row_of({{18, " 1 "}, {27, "IRON DUKE"}, {41, " 1687.5"}}), row_of({{18, " 2 "}, {27, "DARK HORSE"}, {41, " 4"}})},
  };
  for (std::size_t n = 0; n < 3; ++n) {
    const TextScreen& s = wait(SECOND_RACE_REVIEW + n);
    EXPECT_EQ(trimmed_row(s, 5), race_line[0]) << "screen " << n + 1;
    EXPECT_EQ(testing::trimmed_rows(s, 8, 12),
              (std::vector<std::string>{horse_rows[n][0], horse_rows[n][1], "", "", ""}))
        << "screen " << n + 1;
    EXPECT_EQ(s.row_text(13).substr(21, 11), "HIT <ENTER>") << "screen " << n + 1;
  }
  EXPECT_EQ(trimmed_row(wait(SECOND_RACE_REVIEW), 6), row_of({{18, "RANKING BASED ON $ 100  WINNINGS"}}));
  const TextScreen& pick = wait(SECOND_RACE_REVIEW + 3);
  EXPECT_EQ(trimmed_row(pick, 10), row_of({{20, "PERSONALLY, I LIKE IRON DUKE"}}));
  EXPECT_EQ(trimmed_row(pick, 11), "");
  EXPECT_EQ(trimmed_row(pick, 12), row_of({{16, "ANOTHER RACE TO HANDICAP (Y/N)"}, {57, "?"}}));
}

}  // namespace
}  // namespace handicapper
