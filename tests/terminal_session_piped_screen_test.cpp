// The program with its screen through a pipe (| tee): the terminal given back, and its size.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/program_on_terminal.h"
#include "tests/terminal_settings.h"

namespace console::terminal {
namespace {

// handicap | tee log, then Ctrl+C or Ctrl+\: tee dies of the same key, and
// the closing bytes it would have passed on must reach the terminal anyway,
// with the line end that leaves the cursor at the start of the line below the
// answer. The same when the reader went away first (handicap | head -c 10):
// the next frame ends the program by SIGPIPE, with no message.
TEST(ProgramOnTerminal, WithTheScreenPipedTheTerminalIsGivenBackWholeAfterASignal) {
  const struct {
    const char* what;
    std::string_view keys;  // none: a resize, whose redraw meets the closed pipe
    int signal_number;
  } cases[] = {
      {"Ctrl+C", "\x03", SIGINT},
      {"Ctrl+\\", "\x1c", SIGQUIT},
      {"a redraw into the closed pipe", "", SIGPIPE},
  };
  for (const auto& c : cases) {
    ProgramOnTerminal program({.output_to_pipe = true, .errors_to_pipe = true});
    ASSERT_TRUE(program.show_until([&] { return title_waits(program); })) << c.what;
    program.type("x\rTRK");
    ASSERT_TRUE(program.show_until([&] { return program.shows_anywhere("NAME OF TRACK     ? TRK"); })) << c.what;
    const int answer_row = program.row_showing("NAME OF TRACK     ? TRK");
    program.close_output_pipe();
    if (c.keys.empty()) {
      program.resize(SCREEN_ROWS, SCREEN_WIDTH + 1);
    } else {
      program.type(c.keys);
    }
    const auto status = program.wait_status();
    ASSERT_TRUE(status.has_value()) << c.what << ": the program did not end";
    EXPECT_TRUE(killed_by(*status, c.signal_number)) << c.what << ": wait status " << *status;
    // No message of the program's own (an emulator may tell of the signal).
    EXPECT_EQ(program.errors().find("handicap:"), std::string::npos) << c.what;
    program.show_terminal_output();
    EXPECT_TRUE(program.terminal.cursor_visible()) << c.what;
    EXPECT_EQ(program.terminal.cursor_row(), answer_row + 1) << c.what;
    EXPECT_EQ(program.terminal.cursor_column(), 1) << c.what;
    program.terminal.take_answers();
    program.terminal.feed("\x1b[?7$p");  // DECRQM: is autowrap set?
    EXPECT_EQ(program.terminal.take_answers(), "\x1b[?7;1$y") << c.what;
    EXPECT_TRUE(same_settings(program.settings(), program.original)) << c.what;
  }
}

// handicap | tee log to the end of a race: the closing bytes go through the
// pipe only. Sent straight as well, they could reach the terminal while tee
// still copies the last frame, which would then leave autowrap off.
TEST(ProgramOnTerminal, WithTheScreenPipedANormalEndWritesNothingStraightToTheTerminal) {
  ProgramOnTerminal program({.output_to_pipe = true});
  ASSERT_TRUE(program.show_until([&] { return title_waits(program); }));
  program.type(ONE_RACE);
  const auto status = program.wait_status();
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_TRUE(exited(*status, 0)) << "wait status " << *status;
  EXPECT_TRUE(program.terminal.cursor_visible()) << "the closing bytes came through the pipe";
  EXPECT_EQ(program.show_terminal_output(), 0u);
}

// Output through a pipe (handicap | tee log): the size is the keyboard's terminal's.
TEST(ProgramOnTerminal, WithTheScreenPipedTheSizeIsTheInputTerminals) {
  ProgramOnTerminal program({.rows = 20, .columns = 60, .output_to_pipe = true});
  ASSERT_TRUE(program.show_until([&] { return notice_shown(program); }));
  program.resize(SCREEN_ROWS, SCREEN_WIDTH);
  EXPECT_TRUE(program.show_until([&] { return title_waits(program); }));
}

}  // namespace
}  // namespace console::terminal
