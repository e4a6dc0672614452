// The program on a terminal: ending signals, a hang-up, and a stop and resume.
#include <gtest/gtest.h>

#include "tests/program_on_terminal.h"
#include "tests/terminal_settings.h"

namespace console::terminal {
namespace {

TEST(ProgramOnTerminal, EndingSignalsGiveTheTerminalBackAndEndByTheSignal) {
  for (const int signal_number : {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
    ProgramOnTerminal program;
    ASSERT_TRUE(program.show_until([&] { return title_waits(program); }));
    ASSERT_TRUE(program.raw_mode());
    kill(program.pid, signal_number);
    const auto status = program.wait_status();
    ASSERT_TRUE(status.has_value()) << strsignal(signal_number) << ": the program did not end";
    EXPECT_TRUE(killed_by(*status, signal_number))
        << strsignal(signal_number) << ": wait status " << *status;
    EXPECT_TRUE(same_settings(program.settings(), program.original)) << strsignal(signal_number);
    // The screen keeps its content; the cursor shows where the title left it.
    EXPECT_TRUE(title_waits(program)) << strsignal(signal_number);
    EXPECT_TRUE(program.terminal.cursor_visible()) << strsignal(signal_number);
    EXPECT_EQ(program.terminal.cursor_row(), 24) << strsignal(signal_number);
    EXPECT_EQ(program.terminal.cursor_column(), 1) << strsignal(signal_number);
  }
}

TEST(ProgramOnTerminal, AHangUpEndsTheProgram) {
  for (const bool ignored : {false, true}) {
    ProgramOnTerminal program({.hangup_ignored = ignored});
    ASSERT_TRUE(program.show_until([&] { return title_waits(program); }));
    program.hang_up();
    const auto status = program.wait_status();
    ASSERT_TRUE(status.has_value()) << "the program did not end, SIGHUP ignored: " << ignored;
    if (ignored) {
      // Under nohup the read fails instead: the end of the input.
      EXPECT_TRUE(exited(*status, 2)) << "wait status " << *status;
    } else {
      EXPECT_TRUE(killed_by(*status, SIGHUP)) << "wait status " << *status;
    }
  }
}

// Under nohup a hang-up is the end of the input wherever it finds the program:
// in a pause (and the SIGCONT the kernel sends with a hang-up must not take a
// dead terminal back), or in a write the terminal holds up. No message either.
TEST(ProgramOnTerminal, AnIgnoredHangUpEndsTheInputWhereverItLands) {
  for (const bool in_a_pause : {true, false}) {
    const char* where = in_a_pause ? "in a pause" : "in a blocked write";
    ProgramOnTerminal program({.errors_to_pipe = true, .hangup_ignored = true});
    ASSERT_TRUE(program.show_until([&] { return title_waits(program); })) << where;
    if (in_a_pause) {
      program.type("x");  // the start-up pause follows the title's key
      ASSERT_TRUE(program.input_taken()) << where;
    } else {
      program.stop_output();
      program.resize(SCREEN_ROWS, SCREEN_WIDTH + 1);  // a redraw, which now waits
      poll(nullptr, 0, 200);                          // for the program to reach it
    }
    program.hang_up();
    const auto status = program.wait_status();
    ASSERT_TRUE(status.has_value()) << where << ": the program did not end";
    EXPECT_TRUE(exited(*status, 2)) << where << ": wait status " << *status;
    EXPECT_EQ(program.errors(), "") << where;
  }
}

// The same when only one side is the terminal: keys from a pipe with the
// screen on the terminal that hung up, or the screen piped (| tee) with the
// keyboard's terminal gone.
TEST(ProgramOnTerminal, AnIgnoredHangUpEndsTheInputWhicheverSideIsTheTerminal) {
  for (const bool keys_piped : {true, false}) {
    const char* what = keys_piped ? "keys from a pipe" : "the screen through a pipe";
    ProgramOnTerminal program(
        {.input_from_pipe = keys_piped, .output_to_pipe = !keys_piped, .errors_to_pipe = true, .hangup_ignored = true});
    ASSERT_TRUE(program.show_until([&] { return title_waits(program); })) << what;
    program.hang_up();
    if (keys_piped) program.type_if_still_running("x");  // a key whose frame meets the hung-up screen
    const auto status = program.wait_status();
    ASSERT_TRUE(status.has_value()) << what << ": the program did not end";
    EXPECT_TRUE(exited(*status, 2)) << what << ": wait status " << *status;
    EXPECT_EQ(program.errors(), "") << what;
  }
}

TEST(ProgramOnTerminal, ResumingTakesTheTerminalBackAndRedrawsEverything) {
  ProgramOnTerminal program;
  ASSERT_TRUE(program.show_until([&] { return title_waits(program); }));
  ASSERT_TRUE(program.stop());
  program.terminal.feed("\x1b[H\x1b[2J");  // forget the screen, to see it drawn again
  ASSERT_FALSE(title_waits(program));
  kill(program.pid, SIGCONT);
  EXPECT_TRUE(program.show_until([&] { return title_waits(program); }));
  EXPECT_TRUE(program.raw_mode());
  // A stop the program never saw must not make raw mode the settings to go
  // back to.
  kill(program.pid, SIGTERM);
  ASSERT_TRUE(program.wait_status().has_value());
  EXPECT_TRUE(same_settings(program.settings(), program.original));
}

// Started as a session leader, the program cannot really stop on Ctrl+Z (the
// kernel drops a stop for an orphaned process group); it must not be left in
// the restored terminal settings either.
TEST(ProgramOnTerminal, CtrlZThatCannotStopLeavesTheProgramRunningInRawMode) {
  ProgramOnTerminal program;
  ASSERT_TRUE(program.show_until([&] { return title_waits(program); }));
  program.terminal.feed("\x1b[H\x1b[2J");
  program.type("\x1a");
  EXPECT_TRUE(program.show_until([&] { return title_waits(program); }));
  EXPECT_TRUE(program.raw_mode());
  program.type("x");
  EXPECT_TRUE(program.show_until([&] { return program.shows_anywhere("HIT <ENTER> TO START"); }));
  kill(program.pid, SIGTERM);
  ASSERT_TRUE(program.wait_status().has_value());
  EXPECT_TRUE(same_settings(program.settings(), program.original));
}

// A stop gives the terminal back with autowrap on; taken back, it has it off
// again, even while only the notice stands, which redraws no frame.
TEST(ProgramOnTerminal, TakenBackAfterAStopTheTerminalHasAutowrapOffAgain) {
  ProgramOnTerminal program({.rows = 20, .columns = 60});
  ASSERT_TRUE(program.show_until([&] { return notice_shown(program); }));
  program.terminal.feed("\x1b[H\x1b[2J");
  program.type("\x1a");  // a stop the kernel drops, as above
  ASSERT_TRUE(program.show_until([&] { return notice_shown(program); }));
  program.terminal.take_answers();
  program.terminal.feed("\x1b[?7$p");  // DECRQM: is autowrap set?
  EXPECT_EQ(program.terminal.take_answers(), "\x1b[?7;2$y");
}

}  // namespace
}  // namespace console::terminal
