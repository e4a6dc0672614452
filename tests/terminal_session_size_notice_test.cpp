// The program on a terminal too small for the grid: the notice, and the keys typed blind.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <string>

#include "tests/program_on_terminal.h"
#include "tests/terminal_settings.h"

namespace console::terminal {
namespace {

using namespace std::chrono_literals;

// What is typed while the notice stands was typed blind: it is dropped, and
// the program waits on the screen that comes back.
TEST(ProgramOnTerminal, ATerminalTooSmallShowsANoticeAndTakesNoKeysUntilItIsLargeEnough) {
  ProgramOnTerminal program({.rows = 20, .columns = 60});
  ASSERT_TRUE(program.show_until([&] { return notice_shown(program); }));
  program.type("x\r");
  ASSERT_TRUE(program.input_taken());
  program.resize(30, 100);
  EXPECT_TRUE(program.show_until([&] { return title_waits(program); }));
  EXPECT_FALSE(program.shows_anywhere("Terminal too small"));
  program.type("x");
  EXPECT_TRUE(program.show_until([&] { return program.shows_anywhere("HIT <ENTER> TO START"); }));
}

// The keys typed blind are taken before the frame that ends the notice goes
// out, so that a key typed while that frame is on its way (held up here by a
// terminal that does not keep up) is the first the grid takes.
TEST(ProgramOnTerminal, KeysTypedBlindAreTakenBeforeTheGridIsDrawnAgain) {
  ProgramOnTerminal program({.rows = 20, .columns = 60});
  ASSERT_TRUE(program.show_until([&] { return notice_shown(program); }));
  ASSERT_TRUE(program.stop());
  program.type("x\r");
  ASSERT_TRUE(program.show_until([&] { return program.input_waiting() == 2; }));
  program.stop_output();
  program.resize(30, 100);
  kill(program.pid, SIGCONT);
  ASSERT_TRUE(program.input_taken()) << "the keys typed blind wait for the grid to be out";
  program.type("x");
  program.restart_output();
  EXPECT_TRUE(program.show_until([&] { return program.shows_anywhere("HIT <ENTER> TO START"); }));
}

// Keys typed between a shrink and the notice it brings were typed blind as
// well: here they wait, unread, while the program is stopped.
TEST(ProgramOnTerminal, KeysThatComeWithTheShrinkAreDroppedToo) {
  ProgramOnTerminal program;
  ASSERT_TRUE(program.show_until([&] { return title_waits(program); }));
  program.type("x\r");
  ASSERT_TRUE(program.show_until([&] { return program.shows_anywhere("NAME OF TRACK     ? "); }));
  ASSERT_TRUE(program.stop());
  program.resize(20, 60);
  program.type("BLIND\r");
  kill(program.pid, SIGCONT);
  ASSERT_TRUE(program.show_until([&] { return notice_shown(program); }));
  ASSERT_TRUE(program.input_taken());
  program.resize(SCREEN_ROWS, SCREEN_WIDTH);
  ASSERT_TRUE(program.show_until([&] { return program.shows_anywhere("NAME OF TRACK     ? "); }));
  program.type("SEEN\r");
  ASSERT_TRUE(program.show_until([&] { return program.shows_anywhere("DATE (DD/MM)"); }));
  EXPECT_TRUE(program.shows_anywhere("NAME OF TRACK     ? SEEN"));
  EXPECT_FALSE(program.shows_anywhere("BLIND"));
}

// More typed blind than one read takes (a pseudo-terminal hands over 4,095
// bytes at most), waiting when the window grows: all of it is dropped, not
// only the first read's.
TEST(ProgramOnTerminal, KeysTypedBlindAreDroppedHoweverManyReadsTheyTake) {
  ProgramOnTerminal program;
  ASSERT_TRUE(program.show_until([&] { return title_waits(program); }));
  program.type("x\r");
  ASSERT_TRUE(program.show_until([&] { return program.shows_anywhere("NAME OF TRACK     ? "); }));
  program.resize(20, 60);
  ASSERT_TRUE(program.show_until([&] { return notice_shown(program); }));
  ASSERT_TRUE(program.stop());
  std::string blind;
  while (blind.size() < 9000) blind += "BLIND";
  program.type(blind);
  program.resize(SCREEN_ROWS, SCREEN_WIDTH);
  kill(program.pid, SIGCONT);
  ASSERT_TRUE(program.show_until([&] { return program.shows_anywhere("NAME OF TRACK     ? "); }));
  ASSERT_TRUE(program.input_taken());
  program.type("SEEN\r");
  ASSERT_TRUE(program.show_until([&] { return program.shows_anywhere("DATE (DD/MM)"); }));
  EXPECT_TRUE(program.shows_anywhere("NAME OF TRACK     ? SEEN")) << program.screen_text();
  EXPECT_FALSE(program.shows_anywhere("BLIND"));
}

TEST(ProgramOnTerminal, CtrlZAndCtrlBackslashStillWorkWhileTheNoticeStands) {
  ProgramOnTerminal program({.rows = 20, .columns = 60});
  ASSERT_TRUE(program.show_until([&] { return notice_shown(program); }));
  program.terminal.feed("\x1b[H\x1b[2J");
  program.type("\x1a");  // a stop the kernel drops (see above): the notice is drawn again
  EXPECT_TRUE(program.show_until([&] { return notice_shown(program); }));
  EXPECT_TRUE(program.raw_mode());
  program.type("\x1c");
  const auto status = program.wait_status();
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_TRUE(killed_by(*status, SIGQUIT)) << "wait status " << *status;
  EXPECT_TRUE(same_settings(program.settings(), program.original));
  EXPECT_EQ(program.terminal.cursor_row(), 3);
  EXPECT_EQ(program.terminal.cursor_column(), 1);
}

// A resize signal that leaves the size as it was (a window manager that
// tells more often than it resizes) changes nothing on the screen.
TEST(ProgramOnTerminal, AResizeToTheSameSizeDrawsNothingAgain) {
  ProgramOnTerminal program;
  ASSERT_TRUE(program.show_until([&] { return title_waits(program); }));
  const auto settle = [&program] {
    const auto until = Clock::now() + 300ms;
    program.show_until([&] { return Clock::now() > until; });
  };
  settle();
  const std::size_t before = program.output_bytes();
  kill(program.pid, SIGWINCH);  // the kernel itself sends none for a size set again
  settle();
  EXPECT_EQ(program.output_bytes(), before);
  program.resize(30, 100);  // a real change: the grid drawn whole again
  EXPECT_TRUE(program.show_until([&] { return program.output_bytes() > before + 1000 && title_waits(program); }));
}

}  // namespace
}  // namespace console::terminal
