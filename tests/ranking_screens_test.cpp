// The ranking screens: the shown values, the rankings behind them, and the layout under strain.
//
// How the layout gives way to long texts, many horses and small numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/number_format.h"
#include "console/run_time_error.h"
#include "handicapper/error_locations.h"
#include "handicapper/ranking_screens.h"
#include "tests/handicapper_screens.h"
#include "tests/support/run_time_errors.h"

namespace handicapper {
namespace {

using console::Extended;
using console::testing::expect_run_time_error;
using console::TextScreen;
using testing::row_of;
using testing::ScriptedConsole;
using testing::trimmed_row;

// Each input goes through dollars_shown and must equal a whole number of cents divided by 100,
// compared exactly with no tolerance. A tie moves toward positive infinity: 2.375 is 237.5 cents
// and gives 238, while -0.625 is -62.5 cents and gives -62.
TEST(ShownValues, DollarsToTheCentHalvesUpward) {
  struct Case {
    float dollars;
    long cents;
  };
  const std::vector<Case> cases = {
      {1666.6666f, 166667}, {500, 50000}, {0, 0},
      {0.625f, 63},    // an exact half cent goes up
      {2.375f, 238},   {-0.625f, -62},  // upward, not away from zero
      {0.005f, 0},     // the single nearest 0.005 lies below the half cent
      {1763.5714f, 176357},
  };
  for (const Case& c : cases) {
    // The cast comes before the division; dividing the long itself would drop the cents, turning
    // 63 / 100 into 0.
    EXPECT_EQ(dollars_shown(c.dollars), static_cast<Extended>(c.cents) / 100) << c.dollars;
  }
}

// The cents are divided with the working precision: a double quotient would
// show as 9.869999999999999.
TEST(ShownValues, CentsQuotientKeepsTheExtendedPrecision) {
  EXPECT_EQ(dollars_shown(9.87f), Extended{987} / 100);
  // Here the quotient is rounded to a double before it is widened, so the two sides differ only
  // where Extended holds more digits than a double.
  EXPECT_NE(dollars_shown(9.87f), static_cast<Extended>(987.0 / 100));
  EXPECT_EQ(console::format_number(dollars_shown(9.87f)), " 9.87 ");
}

// Ties go upward here too: 2.0625 is 2062.5 thousandths and gives 2063, -1.0625 gives -1062.
TEST(ShownValues, ThousandthsAreRounded) {
  struct Case {
    float value;
    long thousandths;
  };
  const std::vector<Case> cases = {
      {1.7142857f, 1714}, {3333.3333f, 3333333}, {3023.2654f, 3023265}, {2, 2000},
      {0.7f, 700},    // stored a hair below 0.7; cutting would show .699
      {0.0005f, 1},   // stored a hair above half a thousandth
      {2.0625f, 2063}, {-1.0625f, -1062}, {0.6f, 600}, {0.05f, 50},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(thousandths_shown(c.value), static_cast<Extended>(c.thousandths) / 1000) << c.value;
  }
}

// One horse's input. Its position in the field, counted from 0, becomes its horse number in the
// table.
struct Runner {
  std::string name;
  float dollars_per_race;
  float finish_factor;
};

// show_rankings on a prepared field, each review pause answered with Enter.
struct Rankings {
  // The constructor does the whole run, so a test only inspects what is left: the screens kept at
  // each wait, the final screen and the table.
  Rankings(const std::vector<Runner>& field, const std::string& track, float winnings = 1000) {
    header = {track, "12/06", 5};
    for (std::size_t i = 0; i < field.size(); ++i) {
      horses.name[i] = field[i].name;
      horses.dollars_per_race[i] = field[i].dollars_per_race;
      horses.finish_factor[i] = field[i].finish_factor;
    }
    // The highest index in use, not the count: four runners give 3.
    horses.last_horse = static_cast<int>(field.size()) - 1;
    // One answer for each of the three screens, queued before the run starts. The middle one has
    // text in it to show that what is typed at a pause makes no difference.
    run.keys.line("").line("NOT LOOKED AT").line("");
    show_rankings(run.console, header, horses, winnings);
  }
  // Screens count from 1: dollars per race, finish factor, then composite. at() throws if the run
  // paused fewer than n times.
  const TextScreen& screen(int n) const { return run.keys.waits.at(static_cast<std::size_t>(n - 1)); }

  ScriptedConsole run;
  RaceHeader header;
  HorseTable horses;
};

TEST(RankingScreens, RankingsAreSavedBeforeTheFirstScreen) {
  // A and D tie at 500 dollars, so D, entered later, ranks ahead. The composites are dollars times
  // factor, 625, about 3023.27, about 3333.33 and 500, which puts C first and D last.
  const Rankings r({{"A", 500, 1.25f}, {"B", 1763.5714f, 1.7142857f}, {"C", 1666.6666f, 2}, {"D", 500, 1}}, "ASCOT");
  const auto order = [&](const HorseNumbers& o) { return std::vector<float>(o.begin(), o.begin() + 4); };
  EXPECT_EQ(order(r.horses.dollar_order), (std::vector<float>{1, 2, 3, 0}));
  EXPECT_EQ(order(r.horses.finish_order), (std::vector<float>{2, 1, 0, 3}));
  EXPECT_EQ(order(r.horses.composite_order), (std::vector<float>{2, 1, 0, 3}));
  // Scores are indexed by horse number, not by rank: 1 is B and 2 is C.
  EXPECT_EQ(r.horses.composite_score[1], 3023.2654f);
  EXPECT_EQ(r.horses.composite_score[2], 3333.3333f);
  EXPECT_EQ(r.run.keys.answers_left(), 0u);
}

TEST(RankingScreens, CompositeTooLargeToStoreStopsBeforeAnyScreen) {
  ScriptedConsole run;
  run.console.screen.print_text("ENTRY STILL SHOWN");
  HorseTable horses;
  horses.last_horse = 1;
  // Horse 0 scores a harmless 10; horse 1 multiplies to 1e40, beyond the largest float of about
  // 3.4e38.
  horses.dollars_per_race = {10, 1e30f};
  horses.finish_factor = {1, 1e10f};
  expect_run_time_error(console::ErrorNumber::overflow, error_location::COMPOSITE_SCORE_STORE,
                        [&] { show_rankings(run.console, {"ASCOT", "12/06", 5}, horses, 1000); });
  // The earlier text still on row 1 and the empty list of waits together show that the error came
  // before anything was cleared or asked.
  EXPECT_EQ(trimmed_row(run.console.screen, 1), "ENTRY STILL SHOWN");
  EXPECT_TRUE(run.keys.waits.empty());
}

// From column 57 no print zone is left on the row, so the date starts the next
// one and everything below comes a row lower.
TEST(RankingScreens, TrackOfTenCharactersPushesTheDateToTheNextRow) {
  const Rankings r({{"MISTY DAWN", 500, 1.25f}}, "CHELTENHAM");
  for (int n = 1; n <= 3; ++n) {
    const TextScreen& s = r.screen(n);
    EXPECT_EQ(trimmed_row(s, 5), row_of({{18, "RACE # "}, {29, " 5 "}, {32, " AT "}, {43, "CHELTENHAM"}, {53, " ON"}}));
    EXPECT_EQ(trimmed_row(s, 6), "12/06");
    // substr counts from 0 and row_of from 1, so offset 17 is column 18.
    EXPECT_EQ(s.row_text(7).substr(17, 16), "RANKING BASED ON");
    EXPECT_EQ(s.row_text(8).substr(17, 4), "RANK");
    EXPECT_EQ(s.row_text(9).substr(26, 10), "MISTY DAWN");
    EXPECT_EQ(s.row_text(13).substr(21, 11), "HIT <ENTER>");
  }
}

// A name that reaches the value column sends the value to the next row.
TEST(RankingScreens, NameRunningIntoTheValueColumnTakesTwoRows) {
  struct Case {
    int screen;
    std::string name;
    bool two_rows;
  };
  // Names start at column 27. On screen 1 the value starts at column 42: 15 letters end at 41 and
  // fit, 16 end at 42 and collide. The other screens have the same one-letter boundary before
  // columns 45 and 41.
  const std::vector<Case> cases = {{1, std::string(15, 'F'), false}, {1, std::string(16, 'S'), true},
                                   {2, std::string(18, 'F'), false}, {2, std::string(19, 'S'), true},
                                   {3, std::string(14, 'F'), false}, {3, std::string(15, 'S'), true}};
  for (const Case& c : cases) {
    // The second horse is lower on all three measures, so the long name is always rank 1.
    const Rankings r({{c.name, 100, 1}, {"LAST", 50, 0.5f}}, "ASCOT");
    const TextScreen& s = r.screen(c.screen);
    const std::string value = std::vector<std::string>{"$ 100", " 1", " 100"}[static_cast<std::size_t>(c.screen - 1)];
    const int column = std::vector<int>{42, 45, 41}[static_cast<std::size_t>(c.screen - 1)];
    const std::string name_row = row_of({{18, " 1 "}, {27, c.name}});
    if (c.two_rows) {
      EXPECT_EQ(trimmed_row(s, 8), name_row) << c.name;
      EXPECT_EQ(trimmed_row(s, 9), row_of({{column, value}})) << c.name;
    } else {
      EXPECT_EQ(trimmed_row(s, 8), row_of({{18, " 1 "}, {27, c.name}, {column, value}})) << c.name;
    }
    // Rank 2 follows directly, one row lower when the first horse took two.
    EXPECT_EQ(s.row_text(c.two_rows ? 10 : 9).substr(17, 3), " 2 ") << c.name;
  }
}

TEST(RankingScreens, TwelveHorsesFillRows8To19AndThePauseEndsOnRow24WithoutScrolling) {
  std::vector<Runner> field;
  // Dollars fall from 120 to 10 in steps of 10, so entry order is also the ranking on screen 1.
  for (int i = 0; i < 12; ++i) field.push_back({"HORSE " + std::string(1, static_cast<char>('A' + i)), 10.0f * (12 - i), 1});
  const Rankings r(field, "ASCOT");
  const TextScreen& s = r.screen(1);
  EXPECT_EQ(trimmed_row(s, 8), row_of({{18, " 1 "}, {27, "HORSE A"}, {42, "$ 120"}}));
  // A two-digit rank is one character wider and moves the name from column 27 to 28; the value
  // column stays put.
  EXPECT_EQ(trimmed_row(s, 17), row_of({{18, " 10 "}, {28, "HORSE J"}, {42, "$ 30"}}));
  EXPECT_EQ(trimmed_row(s, 19), row_of({{18, " 12 "}, {28, "HORSE L"}, {42, "$ 10"}}));
  for (const int row : {20, 21, 22}) EXPECT_EQ(trimmed_row(s, row), "") << row;
  EXPECT_EQ(trimmed_row(s, 23), row_of({{22, "HIT <ENTER>  WHEN REVIEW COMPLETE"}, {57, "?"}}));
  // This is the screen after the last Enter, whereas screen(3) is the one kept while that pause
  // was waiting. Equal scroll counts show that the answer itself scrolled nothing.
  const TextScreen& last = r.run.console.screen;
  EXPECT_EQ(last.cursor_row(), 24);
  EXPECT_EQ(last.cursor_column(), 1);
  EXPECT_EQ(last.scroll_count(), r.screen(3).scroll_count());
  // The match is exact: one blank before WHEN here, two on the first screen.
  EXPECT_EQ(trimmed_row(last, 23), row_of({{22, "HIT <ENTER> WHEN REVIEW COMPLETE"}, {57, "?"}}));
}

TEST(RankingScreens, SmallAndZeroValuesTakeTheNumberForms) {
  // Zero winnings and a zero purse still print as numbers. NO PURSE leads on finish factor, .6
  // against .05, but its composite is 0 against SLOW's 2 times .05, or .1, so the order turns
  // round on screen 3.
  const Rankings r({{"NO PURSE", 0, 0.6f}, {"SLOW", 2, 0.05f}}, "ASCOT", 0);
  EXPECT_EQ(trimmed_row(r.screen(1), 6), row_of({{18, "RANKING BASED ON $ 0  WINNINGS"}}));
  EXPECT_EQ(trimmed_row(r.screen(1), 9), row_of({{18, " 2 "}, {27, "NO PURSE"}, {42, "$ 0"}}));
  EXPECT_EQ(trimmed_row(r.screen(2), 8), row_of({{18, " 1 "}, {27, "NO PURSE"}, {45, " .6"}}));
  EXPECT_EQ(trimmed_row(r.screen(2), 9), row_of({{18, " 2 "}, {27, "SLOW"}, {45, " 5E-002"}}));
  EXPECT_EQ(trimmed_row(r.screen(3), 8), row_of({{18, " 1 "}, {27, "SLOW"}, {41, " .1"}}));
  EXPECT_EQ(trimmed_row(r.screen(3), 9), row_of({{18, " 2 "}, {27, "NO PURSE"}, {41, " 0"}}));
}

}  // namespace
}  // namespace handicapper
