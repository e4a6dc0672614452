// The built program on a pseudo-terminal: the cursor's colour set at the start and the terminal's own given back on every way out.
//
// Read from the bytes the program writes: a terminal that draws its own
// cursor in black shows none on the grid's black cells, and one left with
// the grid's colour keeps it in the shell after the program.
#include <signal.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tests/program_on_terminal.h"

namespace console::terminal {
namespace {

constexpr std::string_view GRID_CURSOR = "\x1b]12;rgb:aa/aa/aa\x1b\\";
constexpr std::string_view OWN_CURSOR = "\x1b]112\x1b\\";
constexpr std::string_view TITLE_WAITS = "PRESS ANY KEY TO CONTINUE";

// Reads until `text` has come in what the program wrote after `from`, and
// moves `from` past it; tells whether it came within the patience.
bool comes(ProgramOnTerminal& program, std::string_view text, std::size_t& from) {
  std::size_t found = std::string::npos;
  if (!program.show_until([&] { return (found = program.written().find(text, from)) != std::string::npos; })) {
    return false;
  }
  from = found + text.size();
  return true;
}

// The cursor's colour as the terminal has it after `bytes`: the grid's, or
// (none) its own.
std::optional<std::string_view> cursor_colour_after(std::string_view bytes) {
  const auto set = bytes.rfind(GRID_CURSOR);
  const auto reset = bytes.rfind(OWN_CURSOR);
  if (set == std::string_view::npos || (reset != std::string_view::npos && reset > set)) return std::nullopt;
  return "grid";
}

TEST(CursorColour, IsTheGridsFromTheStartAndTheTerminalsOwnAgainOnEveryWayOut) {
  const struct {
    const char* way;
    std::function<void(ProgramOnTerminal&)> out;
  } ways[] = {
      {"the last answer N", [](ProgramOnTerminal& p) { p.type(ONE_RACE); }},
      {"a run-time error", [](ProgramOnTerminal& p) { p.type("x\rAQUEDUCT\r12/06\r1E39\r"); }},
      {"Ctrl+C", [](ProgramOnTerminal& p) { p.type("\x03"); }},
      {"Ctrl+\\", [](ProgramOnTerminal& p) { p.type("\x1c"); }},
      {"SIGTERM", [](ProgramOnTerminal& p) { kill(p.pid, SIGTERM); }},
      {"SIGHUP", [](ProgramOnTerminal& p) { kill(p.pid, SIGHUP); }},
      {"SIGSEGV", [](ProgramOnTerminal& p) { kill(p.pid, SIGSEGV); }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    ProgramOnTerminal program;
    std::size_t read = 0;
    ASSERT_TRUE(comes(program, TITLE_WAITS, read));
    const auto title = program.written().find(TITLE_WAITS);
    EXPECT_EQ(cursor_colour_after(std::string_view(program.written()).substr(0, title)), "grid")
        << "set before the first frame";
    w.out(program);
    ASSERT_TRUE(program.wait_status().has_value()) << "the program did not end";
    EXPECT_EQ(cursor_colour_after(program.written()), std::nullopt);
  }
}

// With the screen piped, Ctrl+C ends the reader of the pipe too, which then
// never passes on what the program wrote there last: the terminal gets its own
// cursor colour back straight from the program.
TEST(CursorColour, WithTheScreenPipedCtrlCGivesTheTerminalItsOwnBackStraight) {
  ProgramOnTerminal program({.output_to_pipe = true});
  std::size_t read = 0;
  ASSERT_TRUE(comes(program, TITLE_WAITS, read));
  program.close_output_pipe();
  const std::size_t before = program.written().size();
  program.type("\x03");
  ASSERT_TRUE(program.wait_status().has_value()) << "the program did not end";
  program.show_terminal_output();
  EXPECT_NE(program.written().find(OWN_CURSOR, before), std::string::npos);
}

// Ctrl+Z gives the shell the terminal's own cursor, and going on takes the
// grid's again. Started as a session leader, the program cannot really stop
// (the kernel drops a stop for an orphaned process group), so it goes on at once.
TEST(CursorColour, AStopGivesTheTerminalsOwnBackAndTheResumeSetsTheGridsAgain) {
  ProgramOnTerminal program;
  std::size_t read = 0;
  ASSERT_TRUE(comes(program, TITLE_WAITS, read));
  program.type("\x1a");
  ASSERT_TRUE(comes(program, OWN_CURSOR, read));
  ASSERT_TRUE(comes(program, GRID_CURSOR, read));
  ASSERT_TRUE(comes(program, TITLE_WAITS, read)) << "the title drawn again after the resume";
  program.type("x");
  ASSERT_TRUE(comes(program, "HIT <ENTER> TO START", read));
  EXPECT_EQ(cursor_colour_after(program.written()), "grid");
}

}  // namespace
}  // namespace console::terminal
