// The course of a run: title and key wait, start-up pause, introduction, race header, another race.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyboard.h"
#include "handicapper/program_flow.h"
#include "tests/handicapper_screens.h"

namespace handicapper {
namespace {

using console::Keystroke;
using console::TextScreen;
using testing::placed;
using testing::prompt_row;
using testing::ScriptedConsole;
using testing::trimmed_row;

// Plays scripted keys and lines into whole runs of the program and checks the screens it stood on.
// The script records a screen at each wait for an answer, one for a key or a complete line, and
// one more where it runs out and InputEnded ends the run. So waits[0] is the title, waits[1] the
// introduction, waits[2] to waits[4] the track, date and race number, and waits[5] the first
// horse. A prompt added or dropped in the program shifts these indexes in the tests below.
const std::string RULE(50, static_cast<char>(console::DOUBLE_LINE));

// A piece of text with its 1-based starting column, its foreground colour and the row it is drawn
// on before any scrolling.
struct TitleLine {
  std::string text;
  int column;
  int colour;
  int row_drawn;
};

// Has to stay below RULE: objects at namespace scope in one source file are initialised in the
// order of their definitions, and two entries copy that string.
const std::vector<TitleLine> TITLE_LINES = {
    {" A  HORSE RACING PROGRAM", 25, 7, 3},
    {RULE, 16, 7, 8},
    {"-------- PICK THE WINNERS AT THE TRACK --------", 18, 15, 9},
    {RULE, 16, 7, 10},
    {" BY ROLAN VESTIK", 31, 7, 12},
    {"JUNE 1985", 35, 7, 14},
    {"WITH THANKS TO UT KARMELTON", 26, 7, 17},
};

// Every row of the screen: the title lines `shift` rows above where they are
// drawn, and nothing else but `extra`.
void expect_title(const TextScreen& screen, int shift, const TitleLine& extra) {
  std::vector<TitleLine> lines = TITLE_LINES;
  lines.push_back(extra);
  for (int row = 1; row <= console::SCREEN_ROWS; ++row) {
    // Stays empty for a row no line claims, so stray text on such a row fails too.
    std::string expected;
    for (const TitleLine& line : lines) {
      if (line.row_drawn - shift == row) expected = placed(line.column, line.text);
    }
    EXPECT_EQ(trimmed_row(screen, row), expected) << "row " << row;
  }
  // Colours are checked only under the text itself, its leading and inner blanks included. An
  // empty extra line has no cells to check.
  for (const TitleLine& line : lines) {
    const int row = line.row_drawn - shift;
    for (int column = line.column; column < line.column + static_cast<int>(line.text.size()); ++column) {
      EXPECT_EQ(screen.cell(row, column).attribute.foreground(), line.colour) << row << "," << column;
      EXPECT_EQ(screen.cell(row, column).attribute.background(), 0) << row << "," << column;
    }
  }
}

TEST(TitleScreen, AsDrawn) {
  TextScreen screen;
  screen.cls();
  draw_title(screen);
  // The extra line is empty here, as nothing but the title is on the screen yet.
  expect_title(screen, 0, {"", 1, 7, 1});
  // One title line is drawn in colour 15, so this shows that 7 is in force again afterwards.
  EXPECT_EQ(screen.current_attribute().foreground(), 7);
}

TEST(TitleScreen, WaitsForTheKeyOneRowHigherWithTheCursorOnRow24) {
  ScriptedConsole run;
  run.keys.key(Keystroke::character('x'));
  EXPECT_THROW(run_program(run.console), console::InputEnded);
  ASSERT_GE(run.keys.waits.size(), 1u);
  const TextScreen& waiting = run.keys.waits[0];
  // The shift applies to the prompt as well: given as row 24, it is expected on row 23, just above
  // the cursor, and the title's first line moves from row 3 to row 2.
  expect_title(waiting, 1, {"PRESS ANY KEY TO CONTINUE", 26, 7, 24});
  EXPECT_EQ(waiting.cursor_row(), 24);
  EXPECT_EQ(waiting.cursor_column(), 1);
}

// Whatever the key, one keystroke ends the wait and the start-up pause follows
// on an empty screen; the next answer then goes to the introduction.
TEST(TitleScreen, AnyOneKeyEndsTheWaitAndTheStartUpPauseShowsAnEmptyScreen) {
  const std::vector<Keystroke> keys = {
      Keystroke::character('x'), Keystroke::character(console::KEY_ENTER),
      Keystroke::character(console::KEY_ESC), Keystroke::special(console::KeyCode::left),
      Keystroke::special(console::KeyCode::f1)};
  for (const Keystroke key : keys) {
    ScriptedConsole run;
    // The empty line answers the introduction, so the run ends at the track prompt, its third
    // wait. A key that was not enough to end the title wait would change that count.
    run.keys.key(key).line("");
    EXPECT_THROW(run_program(run.console), console::InputEnded);
    // An assertion that stops the test, because the next line reads the first recorded pause.
    ASSERT_EQ(run.pauses.counted, std::vector<long>{STARTUP_PAUSE_STEPS});
    const TextScreen& pause = run.pauses.screens[0];
    for (int row = 1; row <= console::SCREEN_ROWS; ++row) EXPECT_EQ(trimmed_row(pause, row), "") << row;
    EXPECT_EQ(pause.cursor_row(), 6);
    EXPECT_EQ(pause.cursor_column(), 1);
    ASSERT_EQ(run.keys.waits.size(), 3u);
    EXPECT_EQ(trimmed_row(run.keys.waits[1], 16), prompt_row(20, " HIT <ENTER> TO START ", 43, ""));
  }
}

TEST(Introduction, LongTextsRunOnAcrossRowsWithoutWordWrapping) {
  // The first piece is 79 characters long, so the E of EVER takes column 80 and the rest of the
  // word opens the next row. The other two texts have first pieces of exactly 80 and break between
  // words.
  const std::string first =
      "'VELM ' IS DESIGNED TO HELP YOU PICK A WINNING HORSE AT THE TRACK! IF YOU'VE   "
      "EVER MULLED OVER A RACING FORM THEN THIS IS THE PROGRAM FOR YOU.";
  const std::string second =
      "  TO REALLY GRASP HOW WELL THIS PROGRAM RUNS, JUST USE AN OLD RACING FORM, AND  "
      "FILL IN THE INFORMATION AS REQUESTED.";
  const std::string third =
      "  THEN COMPARE THE WINNERS WITH 'VELM I.THE RESULTS ARE NORMALLY POSTED IN THE  "
      "FOLLOWING DAYS FORM.";
  ScriptedConsole run;
  run.keys.key(Keystroke::character(' ')).line("ANYTHING AT ALL").line("ASCOT");
  EXPECT_THROW(run_program(run.console), console::InputEnded);
  ASSERT_EQ(run.keys.waits.size(), 4u);
  const TextScreen& intro = run.keys.waits[1];
  const std::vector<std::string> expected = {
      "", placed(1, first.substr(0, 80)), first.substr(80), "", "", placed(1, second.substr(0, 80)),
      second.substr(80), "", "", placed(1, third.substr(0, 80)), third.substr(80), "",
      placed(9, " YOU MIGHT BE IN FOR A BIG SURPRIZE.  GOOD LUCK!!!"), "", "",
      prompt_row(20, " HIT <ENTER> TO START ", 43, "")};
  EXPECT_EQ(testing::trimmed_rows(intro, 1, 16), expected);
  EXPECT_EQ(intro.row_text(2).back(), 'E');
  EXPECT_EQ(intro.row_text(3).substr(0, 3), "VER");
  // Offset 75 is column 76: the last five cells of the row, with the two blanks that end the first
  // piece.
  EXPECT_EQ(intro.row_text(6).substr(75), "AND  ");
  EXPECT_EQ(intro.row_text(10).substr(65), "POSTED IN THE  ");
  EXPECT_EQ(intro.cursor_row(), 16);
  // The question mark stands in column 43 with a blank after it, so typing starts in column 45.
  EXPECT_EQ(intro.cursor_column(), 45);
  // What was typed at the introduction is dropped: the race header follows.
  EXPECT_EQ(trimmed_row(run.keys.waits[2], 5), prompt_row(25, "NAME OF TRACK  ", 43, ""));
}

TEST(RaceHeader, PromptsAndAnswersStandInTheirZones) {
  ScriptedConsole run;
  run.keys.key(Keystroke::character('x')).line("").line("ASCOT").line("12/06").line("5");
  EXPECT_THROW(run_program(run.console), console::InputEnded);
  ASSERT_EQ(run.keys.waits.size(), 6u);
  const TextScreen& first_horse = run.keys.waits[5];
  EXPECT_EQ(testing::trimmed_rows(first_horse, 1, 8),
            (std::vector<std::string>{"", "", "", "", "", prompt_row(20, "NAME OF HORSE TO BE EVALUATED ", 57, ""), "", ""}))
      << "the race starts on a fresh screen with its spacer on row 5";
  EXPECT_EQ(first_horse.cursor_row(), 6);
  EXPECT_EQ(first_horse.cursor_column(), 59);
  // Taken while the race number is awaited: the track and date already show their answers, and the
  // third prompt is still bare.
  const TextScreen& header = run.keys.waits[4];
  EXPECT_EQ(testing::trimmed_rows(header, 1, 8),
            (std::vector<std::string>{"", "", "", "", prompt_row(25, "NAME OF TRACK  ", 43, "ASCOT"),
                                      prompt_row(25, "DATE (DD/MM)   ", 43, "12/06"),
                                      prompt_row(16, "WHICH RACE DO YOU WANT TO HANDICAP ? ", 57, ""), ""}));
  // This prompt has two question marks. Its own text starts in column 16 and has one at offset 35,
  // thus column 51; the other stands in column 57, where the answer zone begins.
  EXPECT_EQ(header.cell(7, 51).code, '?');
  EXPECT_EQ(header.cell(7, 57).code, '?');
  EXPECT_EQ(header.cursor_column(), 59);
}

// The answers of a race of one horse, up to its last ranking screen.
void one_horse_race(testing::KeyScript& answers) {
  // Answers meet waits by position alone. One line too few or too many here would move the
  // caller's next answer, such as the reply about another race, to a different prompt.
  answers.line("MISTY DAWN").line("4").line("2000").line("1,1,0").line("N");
  answers.line("").line("").line("");
}

// Five answers: the title key, the introduction, the track, the date and the race number.
void through_race_header(testing::KeyScript& answers) {
  answers.key(Keystroke::character('x')).line("").line("ASCOT").line("12/06").line("5");
}

TEST(AnotherRace, OnlyExactlyNEndsTheProgram) {
  struct Case {
    std::string typed;
    bool ends;
  };
  // Leading blanks do not count but trailing ones do, so "   N" ends the program while "N " goes
  // on to another race, as does a small n.
  const std::vector<Case> cases = {{"N", true}, {"   N", true}, {"n", false}, {"N ", false},
                                   {"NO", false}, {"Y", false},  {"", false}};
  for (const Case& c : cases) {
    ScriptedConsole run;
    through_race_header(run.keys);
    one_horse_race(run.keys);
    run.keys.line(c.typed);
    if (c.ends) {
      EXPECT_NO_THROW(run_program(run.console)) << '"' << c.typed << '"';
      const TextScreen& end = run.console.screen;
      // The typed line has moved the cursor down one row, so the question and its answer stand
      // just above it.
      EXPECT_EQ(trimmed_row(end, end.cursor_row() - 1), prompt_row(16, "ANOTHER RACE TO HANDICAP (Y/N)", 57, c.typed));
      continue;
    }
    EXPECT_THROW(run_program(run.console), console::InputEnded) << '"' << c.typed << '"';
    const TextScreen& next = run.keys.waits.back();
    // Rows are counted back from the cursor, which keeps the checks free of how far the ranking
    // screen reached.
    const int row = next.cursor_row();
    EXPECT_EQ(trimmed_row(next, row), prompt_row(22, "WHICH RACE NEXT ", 43, "")) << '"' << c.typed << '"';
    EXPECT_EQ(next.cursor_column(), 45);
    EXPECT_EQ(trimmed_row(next, row - 1), "");
    EXPECT_EQ(trimmed_row(next, row - 2), "");
    // Only the 30 characters of the question are compared, since what was typed stands on the same
    // row and differs from case to case.
    EXPECT_EQ(testing::text_at(next, row - 3, 16, 30), "ANOTHER RACE TO HANDICAP (Y/N)");
    EXPECT_EQ(next.cell(row - 3, 57).code, '?');
    EXPECT_EQ(trimmed_row(next, row - 4), "") << "an empty row stands under the last line before the question";
  }
}

TEST(AnotherRace, TheNextRaceStartsOnAFreshScreenAtItsFirstHorse) {
  ScriptedConsole run;
  through_race_header(run.keys);
  one_horse_race(run.keys);
  // The 6 answers the question for the next race. The wait after it is already for a horse's name,
  // so track and date are not asked again.
  run.keys.line("Y").line("6");
  EXPECT_THROW(run_program(run.console), console::InputEnded);
  const TextScreen& second = run.keys.waits.back();
  EXPECT_EQ(trimmed_row(second, 6), prompt_row(20, "NAME OF HORSE TO BE EVALUATED ", 57, ""));
  // Rows above and below the prompt must be empty, which shows that nothing of the first race is
  // left around it.
  for (const int row : {1, 2, 3, 4, 5, 7}) EXPECT_EQ(trimmed_row(second, row), "") << row;
  EXPECT_EQ(second.cursor_row(), 6);
}

}  // namespace
}  // namespace handicapper
