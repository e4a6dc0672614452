// The horse entry: its rows, the reject rule, the measures, the more-horses answers, scrolling, a full table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/run_time_error.h"
#include "handicapper/error_locations.h"
#include "handicapper/horse_entry.h"
#include "handicapper/race_data.h"
#include "handicapper/screen_pieces.h"
#include "tests/handicapper_screens.h"
#include "tests/support/run_time_errors.h"

namespace handicapper {
namespace {

using console::TextScreen;
using console::testing::expect_run_time_error;
using testing::placed;
using testing::prompt_row;
using testing::ScriptedConsole;
using testing::trimmed_row;

// Drives the horse entry from typed answers and checks what it leaves on the screen and in the
// horse table. A test queues its answers in an Entry's key script, calls enter() once to run the
// entry through them, then reads the final screen, the screens recorded at waits and pauses, and
// the stored measures. All answers must be queued before enter(), because the call consumes them
// in one go. The prompt constants and row helpers build expected rows at fixed columns, so a
// change to the entry's layout has to be matched here.
const std::string NAME_PROMPT = "NAME OF HORSE TO BE EVALUATED ";
const std::string RACES_PROMPT = "NUMBER OF RACES RUN THIS PERIOD ";
const std::string WINNINGS_PROMPT = "WINNINGS THIS PERIOD $";
const std::string FINISHES_PROMPT = "FINISHES THIS PERIOD (1,2,3)  ";
const std::string MORE_PROMPT = "ANY MORE HORSES TO EXAMINE (Y/N)";
const std::string REJECT_ROW = placed(22, "NO RACE HISTORY.   REJECT.");

// The prompt starts at column 20 and its "? " at column 57, so typed text begins at column 59.
// Trailing blanks are dropped, which makes the rows for "N" and "N " equal.
std::string entry_row(const std::string& prompt, const std::string& typed) {
  return prompt_row(20, prompt, 57, typed);
}

// Answers are kept as the text typed, not as numbers, so cases can hold blanks between finishes, a
// "$" or a missing finish.
struct Horse {
  std::string name, races, winnings, finishes;
};

// The five rows of an accepted horse, its more-horses question answered `answer`.
std::vector<std::string> horse_rows(const Horse& horse, const std::string& answer) {
  return {entry_row(NAME_PROMPT, horse.name), entry_row(RACES_PROMPT, horse.races),
          entry_row(WINNINGS_PROMPT, horse.winnings), entry_row(FINISHES_PROMPT, horse.finishes),
          entry_row(MORE_PROMPT, answer)};
}

// Queues only the four answers about the horse. The more-horses answer is left to the caller, who
// may want unclear answers first or, after an overflow, none at all.
void type_horse(testing::KeyScript& answers, const Horse& horse) {
  answers.line(horse.name).line(horse.races).line(horse.winnings).line(horse.finishes);
}

// The entry as a race starts it: a fresh screen, the spacer on row 5, the
// cursor on row 6.
struct Entry {
  Entry() {
    TextScreen& screen = run.console.screen;
    screen.cls();
    // Four line feeds take the cursor from row 1 to row 5; the spacer then uses row 5 and leaves
    // row 6 for the first name prompt.
    for (int i = 0; i < 4; ++i) screen.new_line();
    spacer_line(screen);
  }
  void enter() { enter_horses(run.console, horses, values); }

  ScriptedConsole run;
  HorseTable horses;
  EntryValues values;
};

// 2000 over 4 races gives 500 dollars per race, the figure the reject test looks for.
const Horse MISTY{"MISTY DAWN", "4", "2000", "1,1,0"};
const Horse IRON{"IRON DUKE", "7", "12345", "3 1 1"};

TEST(HorseEntry, RowsOfARejectedHorseAnUnclearAnswerAndTheNextHorse) {
  Entry entry;
  entry.run.keys.line("OLD NAG").line("0");
  type_horse(entry.run.keys, MISTY);
  entry.run.keys.line("MAYBE").line("Y");
  type_horse(entry.run.keys, IRON);
  entry.run.keys.line("N");
  entry.enter();

  // Row 5 is the spacer, rows 6 to 9 the rejected horse with its own spacer, rows 10 to 15 the
  // first accepted horse with the question asked twice, row 16 a spacer and rows 17 to 21 the
  // second horse: 17 rows in all.
  std::vector<std::string> expected = {"", entry_row(NAME_PROMPT, "OLD NAG"), entry_row(RACES_PROMPT, "0"),
                                       REJECT_ROW, ""};
  for (const std::string& row : horse_rows(MISTY, "MAYBE")) expected.push_back(row);
  expected.push_back(entry_row(MORE_PROMPT, "Y"));
  expected.push_back("");
  for (const std::string& row : horse_rows(IRON, "N")) expected.push_back(row);
  const TextScreen& screen = entry.run.console.screen;
  EXPECT_EQ(testing::trimmed_rows(screen, 5, 21), expected);
  EXPECT_EQ(screen.cursor_row(), 22);
  EXPECT_EQ(screen.cursor_column(), 1);

  // The pause comes after the message and before the spacer row.
  ASSERT_EQ(entry.run.pauses.counted, std::vector<long>{REJECT_PAUSE_STEPS});
  // The assertion above stops the test unless there was exactly one pause, so index 0 is there to
  // read.
  const TextScreen& pause = entry.run.pauses.screens[0];
  EXPECT_EQ(trimmed_row(pause, 8), REJECT_ROW);
  EXPECT_EQ(pause.cursor_row(), 9);
  EXPECT_EQ(pause.cursor_column(), 1);

  // The rejected name was replaced at the same index.
  EXPECT_EQ(entry.horses.last_horse, 1);
  EXPECT_EQ(entry.horses.name[0], "MISTY DAWN");
  EXPECT_EQ(entry.horses.name[1], "IRON DUKE");
  // The entry values still hold the last horse's winnings after the entry ends.
  EXPECT_EQ(entry.values.winnings, 12345.0f);
}

// The reject rule goes by the number read, not the text: an empty answer and a word count as zero
// too. The name is on row 6 and the races on row 7, so the message lands on row 8.
TEST(HorseEntry, RacesRunThatReadAsZeroRejectTheHorse) {
  for (const std::string races : {"0", "-0", "", "NONE", "0.0E5"}) {
    Entry entry;
    entry.run.keys.line("OLD NAG").line(races);
    type_horse(entry.run.keys, MISTY);
    entry.run.keys.line("N");
    entry.enter();
    EXPECT_EQ(trimmed_row(entry.run.console.screen, 8), REJECT_ROW) << '"' << races << '"';
    EXPECT_EQ(entry.horses.name[0], "MISTY DAWN");
    EXPECT_EQ(entry.horses.dollars_per_race[0], 500.0f);
  }
}

// The expected finish factors follow (3 x firsts + 2 x seconds + thirds) / races. For "A" that is
// (6 + 2 + 3) / 10 = 1.1, and for "G" 3 / -2 = -1.5. Results are compared exactly as floats, so a
// change in rounding or precision can fail a case.
TEST(HorseEntry, MeasuresOfAcceptedHorses) {
  struct Case {
    Horse horse;
    float dollars_per_race;
    float finish_factor;
  };
  const std::vector<Case> cases = {
      {{"A", "10", "5000", "2,1,3"}, 500.0f, 1.1f},
      {{"B", "4", "1200", "1 0 1"}, 300.0f, 1.0f},
      {{"C", "0.5", "0", "1,0,0"}, 0.0f, 6.0f},         // a fraction of a race is accepted
      {{"D", "3", "$500", "1"}, 0.0f, 1.0f},            // "$" reads as no number; missing finishes are 0
      {{"E", "7", "12345", "3,1,1,9"}, 1763.5714f, 1.7142857f},  // a fourth finish is ignored
      {{"F", "3", "5000", "1 1 1"}, 1666.6666f, 2.0f},
      {{"G", "-2", "1000", "1,0,0"}, -500.0f, -1.5f},   // negative figures enter as they are
      {{"H, THE SECOND", "2", "1", "0,0,1"}, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    Entry entry;
    type_horse(entry.run.keys, c.horse);
    entry.run.keys.line("N");
    entry.enter();
    EXPECT_EQ(entry.horses.dollars_per_race[0], c.dollars_per_race) << c.horse.name;
    EXPECT_EQ(entry.horses.finish_factor[0], c.finish_factor) << c.horse.name;
    EXPECT_EQ(entry.horses.last_horse, 0);
  }
}

// What follows the comma must not spill into the next answer.
TEST(HorseEntry, NameTypedWithACommaIsCutBeforeIt) {
  Entry entry;
  type_horse(entry.run.keys, {"LUCKY STAR, II", "2", "1000", "0,1,0"});
  entry.run.keys.line("N");
  entry.enter();
  EXPECT_EQ(entry.horses.name[0], "LUCKY STAR");
}

TEST(HorseEntry, QuotientTooLargeToStoreStopsWithOverflow) {
  struct Case {
    Horse horse;
    int location;
  };
  // Each case overflows one store only. 1E30 / 1E-30 is 1E60, far above the float limit of about
  // 3.4E38. The second case has winnings of 0, so dollars per race is 0 and passes, and 3 x 1E10 /
  // 1E-30 = 3E40 fails at the finish factor.
  const std::vector<Case> cases = {
      {{"HUGE PURSE", "1E-30", "1E30", "0"}, error_location::DOLLARS_PER_RACE_STORE},
      {{"HUGE FORM", "1E-30", "0", "1E10"}, error_location::FINISH_FACTOR_STORE},
  };
  for (const Case& c : cases) {
    Entry entry;
    type_horse(entry.run.keys, c.horse);
    SCOPED_TRACE(c.horse.name);
    expect_run_time_error(console::ErrorNumber::overflow, c.location, [&] { entry.enter(); });
  }
}

// Only exactly "Y" or "N" is an answer; anything else asks again on the next
// row, with no spacer.
TEST(HorseEntry, MoreHorsesQuestionRepeatsUntilExactlyYOrN) {
  // A trailing blank spoils an answer although the compared rows cannot show it; the question
  // being asked again is what proves it.
  const std::vector<std::string> unclear = {"y", "YES", "N ", "", "n", "Y "};
  Entry entry;
  type_horse(entry.run.keys, MISTY);
  for (const std::string& answer : unclear) entry.run.keys.line(answer);
  entry.run.keys.line("  N");
  entry.enter();
  const TextScreen& screen = entry.run.console.screen;
  for (std::size_t i = 0; i < unclear.size(); ++i) {
    // The four answers take rows 6 to 9, so the six unclear ones fall on rows 10 to 15 and the
    // accepted one on row 16.
    EXPECT_EQ(trimmed_row(screen, 10 + static_cast<int>(i)), entry_row(MORE_PROMPT, unclear[i]));
  }
  EXPECT_EQ(trimmed_row(screen, 16), entry_row(MORE_PROMPT, "  N")) << "leading blanks are dropped";
  EXPECT_EQ(entry.horses.last_horse, 0);
  EXPECT_EQ(entry.run.keys.answers_left(), 0u);
}

// The fourth horse starts on row 24; from there every line scrolls rows 1-24.
TEST(HorseEntry, LongEntryScrollsOneRowPerLine) {
  const std::vector<Horse> field = {MISTY, IRON, {"SEA BREEZE", "3", "5000", "1 1 1"},
                                    {"LUCKY STAR", "2", "1000", "0 1 0"}};
  Entry entry;
  for (std::size_t i = 0; i < field.size(); ++i) {
    type_horse(entry.run.keys, field[i]);
    entry.run.keys.line(i + 1 < field.size() ? "Y" : "N");
  }
  // Taken before the entry runs, so that only its own scrolling is counted.
  const std::uint64_t scrolls_before = entry.run.console.screen.scroll_count();
  entry.enter();

  const auto& waits = entry.run.keys.waits;
  // Four horses with five prompts each. Index 15 is therefore the fourth horse's name and index 16
  // its races, by when the name has moved up to row 23.
  ASSERT_EQ(waits.size(), 20u);
  EXPECT_EQ(trimmed_row(waits[15], 24), entry_row(NAME_PROMPT, ""));
  EXPECT_EQ(trimmed_row(waits[16], 24), entry_row(RACES_PROMPT, ""));
  EXPECT_EQ(trimmed_row(waits[16], 23), entry_row(NAME_PROMPT, "LUCKY STAR"));

  std::vector<std::string> expected;
  for (std::size_t i = 0; i < field.size(); ++i) {
    for (const std::string& row : horse_rows(field[i], i + 1 < field.size() ? "Y" : "N")) expected.push_back(row);
    if (i + 1 < field.size()) expected.push_back("");
  }
  // The five scrolls push out the first five rows, leaving 4 x 5 horse rows and 3 spacers on rows
  // 1 to 23, and the cursor's blank row at 24.
  expected.push_back("");
  const TextScreen& screen = entry.run.console.screen;
  EXPECT_EQ(screen.scroll_count() - scrolls_before, 5u);
  EXPECT_EQ(testing::trimmed_rows(screen, 1, 24), expected);
  EXPECT_EQ(trimmed_row(screen, 25), "");
  EXPECT_EQ(screen.cursor_row(), 24);
  EXPECT_EQ(screen.cursor_column(), 1);
}

// Twelve horses fill the table: "Y" then says so and asks again, and "N" goes
// on with the twelve.
TEST(HorseEntry, AYesAfterTheTwelfthHorseIsRefusedAndTheQuestionAskedAgain) {
  Entry entry;
  for (int i = 0; i <= MAX_HORSE_INDEX; ++i) {
    type_horse(entry.run.keys, {"HORSE " + std::to_string(i), "2", std::to_string(100 * (i + 1)), "1"});
    entry.run.keys.line("Y");
  }
  // The loop's last "Y" is already refused, being the answer after the twelfth horse. This one is
  // refused as well, hence two messages before the "N".
  entry.run.keys.line("Y").line("N");
  entry.enter();
  const TextScreen& screen = entry.run.console.screen;
  EXPECT_EQ(testing::trimmed_rows(screen, 19, 24),
            (std::vector<std::string>{entry_row(MORE_PROMPT, "Y"), placed(22, "A RACE HOLDS 12 HORSES AT MOST."),
                                      entry_row(MORE_PROMPT, "Y"), placed(22, "A RACE HOLDS 12 HORSES AT MOST."),
                                      entry_row(MORE_PROMPT, "N"), ""}));
  EXPECT_EQ(entry.horses.last_horse, MAX_HORSE_INDEX);
  EXPECT_EQ(entry.horses.name[MAX_HORSE_INDEX], "HORSE 11");
  // The twelfth horse won 100 x 12 = 1200 in 2 races, so 600 shows that the refusals left its
  // entry alone.
  EXPECT_EQ(entry.horses.dollars_per_race[MAX_HORSE_INDEX], 600.0f);
  EXPECT_EQ(entry.run.keys.answers_left(), 0u);
}

}  // namespace
}  // namespace handicapper
