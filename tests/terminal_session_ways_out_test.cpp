// The program on a terminal: raw mode while it waits, and the terminal given back on every way out.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/program_on_terminal.h"
#include "tests/terminal_settings.h"

namespace console::terminal {
namespace {

TEST(ProgramOnTerminal, WaitsInRawModeAndGivesTheTerminalBackAtTheEnd) {
  ProgramOnTerminal program;
  ASSERT_TRUE(program.show_until([&] { return title_waits(program); }));
  EXPECT_TRUE(program.raw_mode());
  EXPECT_FALSE(program.terminal.cursor_visible());
  // The double rules in UTF-8 and the white title line between them.
  EXPECT_EQ(program.terminal.cell(7, 16).character, U'\u2550');
  EXPECT_EQ(program.terminal.cell(9, 65).character, U'\u2550');
  EXPECT_EQ(program.terminal.cell(8, 18).foreground, 15);
  EXPECT_EQ(program.terminal.cell(8, 18).background, 0);
  EXPECT_EQ(program.terminal.cell(2, 26).foreground, 7);

  program.type(ONE_RACE);
  const auto status = program.wait_status();
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_TRUE(exited(*status, 0)) << "wait status " << *status;
  EXPECT_TRUE(same_settings(program.settings(), program.original));
  // The screen keeps the last question, and the cursor shows again where the
  // output stopped: at the start of the row below the answer.
  const int question_row = program.row_showing("ANOTHER RACE TO HANDICAP (Y/N)");
  ASSERT_GT(question_row, 0);
  EXPECT_TRUE(program.terminal.cursor_visible());
  EXPECT_EQ(program.terminal.cursor_row(), question_row + 1);
  EXPECT_EQ(program.terminal.cursor_column(), 1);
}

// A locale whose character set is not UTF-8 gets the line every terminal of
// the VT100 family can draw.
TEST(ProgramOnTerminal, OutsideAUtf8LocaleTheRulesAreTheDecLine) {
  ProgramOnTerminal program({.locale = "C"});
  ASSERT_TRUE(program.show_until([&] { return title_waits(program); }));
  EXPECT_EQ(program.terminal.cell(7, 16).character, U'\u2500');
  EXPECT_EQ(program.terminal.cell(9, 65).character, U'\u2500');
}

// Wherever the output stopped inside a line, the terminal is given back with
// the cursor at the start of the next one, so that the shell's prompt gets a
// line of its own: after a run-time error (its report the last line), the end
// of the input, or a key that ends the program by a signal.
TEST(ProgramOnTerminal, AnExitInsideALineLeavesTheCursorAtTheStartOfTheNext) {
  struct Case {
    const char* what;
    std::string_view keys;
    bool close_the_input;
    std::string_view key_at_the_prompt;  // typed once the last line shows
    std::string_view last_line;          // the line the output stopped in
    bool (*ended_as_expected)(int wait_status);
  };
  const Case cases[] = {
      {"a run-time error", "x\rAQUEDUCT\r12/06\r1E39\r", false, "", "Error 6  at pgm-ctr: ",
       [](int s) { return exited(s, 1); }},
      {"the input ending mid-line", "x\rAQ", true, "", "NAME OF TRACK     ? AQ", [](int s) { return exited(s, 2); }},
      // The key before the end was taken: the introduction stands.
      {"the input ending after the title's key", "x", true, "", "HIT <ENTER> TO START",
       [](int s) { return exited(s, 2); }},
      {"Ctrl+\\ at a prompt", "x\rAQ", false, "\x1c", "NAME OF TRACK     ? AQ",
       [](int s) { return killed_by(s, SIGQUIT); }},
      {"Ctrl+C at a prompt", "x\rAQ", false, "\x03", "NAME OF TRACK     ? AQ",
       [](int s) { return killed_by(s, SIGINT); }},
  };
  for (const Case& c : cases) {
    ProgramOnTerminal program({.input_from_pipe = c.close_the_input});
    ASSERT_TRUE(program.show_until([&] { return title_waits(program); })) << c.what;
    program.type(c.keys);
    if (c.close_the_input) program.close_input();
    if (!c.key_at_the_prompt.empty()) {
      ASSERT_TRUE(program.show_until([&] { return program.shows_anywhere(c.last_line); })) << c.what;
      program.type(c.key_at_the_prompt);
    }
    const auto status = program.wait_status();
    ASSERT_TRUE(status.has_value()) << c.what << ": the program did not end";
    EXPECT_TRUE(c.ended_as_expected(*status)) << c.what << ": wait status " << *status;
    const int row = program.row_showing(c.last_line);
    ASSERT_GT(row, 0) << c.what;
    EXPECT_EQ(program.terminal.cursor_row(), row + 1) << c.what;
    EXPECT_EQ(program.terminal.cursor_column(), 1) << c.what;
    EXPECT_TRUE(program.terminal.cursor_visible()) << c.what;
    EXPECT_TRUE(same_settings(program.settings(), program.original)) << c.what;
  }
}

// Refused before the terminal is touched: one line on standard error, the
// status of a terminal failure, nothing on the screen.
TEST(ProgramOnTerminal, WhatCannotServeIsRefusedAtOnce) {
  struct Case {
    const char* what;
    Launch launch;
    std::string_view message;  // none when standard error itself is closed
  };
  const Case cases[] = {
      {"standard input closed", {.errors_to_pipe = true, .closed_descriptor = 0}, "handicap: standard input is closed\n"},
      {"standard output closed", {.errors_to_pipe = true, .closed_descriptor = 1},
       "handicap: standard output is closed\n"},
      {"standard error closed", {.closed_descriptor = 2}, ""},
      {"TERM=dumb", {.errors_to_pipe = true, .term = "dumb"},
       "handicap: TERM=dumb: the terminal lacks cursor addressing, which the program needs\n"},
  };
  for (const Case& c : cases) {
    ProgramOnTerminal program(c.launch);
    const auto status = program.wait_status();
    ASSERT_TRUE(status.has_value()) << c.what << ": the program did not end";
    EXPECT_TRUE(exited(*status, 3)) << c.what << ": wait status " << *status;
    EXPECT_EQ(program.errors(), c.message) << c.what;
    EXPECT_EQ(program.output_bytes(), 0u) << c.what;
    EXPECT_TRUE(same_settings(program.settings(), program.original)) << c.what;
  }
}

}  // namespace
}  // namespace console::terminal
