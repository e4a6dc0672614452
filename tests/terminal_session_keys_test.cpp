// The program on a terminal: the keys typed reach the answer as typed, however they came.
#include <gtest/gtest.h>

#include <string>

#include "tests/program_on_terminal.h"
#include "tests/terminal_settings.h"

namespace console::terminal {
namespace {

TEST(ProgramOnTerminal, TypedKeysAreEditedOnTheLine) {
  ProgramOnTerminal program;
  ASSERT_TRUE(program.show_until([&] { return title_waits(program); }));
  // Left arrow in two forms, Backspace as DEL, a lone Esc, and a UTF-8 letter
  // the line ignores.
  program.type("x\rAQX\x1b[D\x7fU\xc3\xa9" "E\x1bOD");
  ASSERT_TRUE(program.show_until([&] { return program.shows_anywhere("NAME OF TRACK     ? AU "); }));
  program.type("\x1b");
  ASSERT_TRUE(program.show_until([&] { return program.shows_anywhere("NAME OF TRACK     ?    "); }));
  program.type("BELMONT\r");
  EXPECT_TRUE(program.show_until([&] { return program.shows_anywhere("NAME OF TRACK     ? BELMONT"); }));
  EXPECT_TRUE(program.show_until([&] { return program.shows_anywhere("DATE (DD/MM)"); }));
}

// An Esc typed ahead erases the answer and keeps the keys after it, however
// they came: typed while the program was stopped and read at once, or a
// person's 100 ms apart during the pause after a horse is turned away. Each
// at the name of the horse after one.
TEST(ProgramOnTerminal, AnEscTypedAheadKeepsTheKeysAfterIt) {
  for (const bool in_one_read : {true, false}) {
    const char* how = in_one_read ? "in one read" : "100 ms apart";
    ProgramOnTerminal program;
    ASSERT_TRUE(program.show_until([&] { return title_waits(program); })) << how;
    program.type("x\rAQUEDUCT\r12/06\r3\rNONE\r");
    for (const std::string name : {"PHAR LAP", "ARKLE", "BLUE", "OLD ROWLEY"}) {
      if (in_one_read) {
        ASSERT_TRUE(program.stop()) << how;
        program.type("0\rJUNK\x1b" + name + "\r");
        kill(program.pid, SIGCONT);
      } else {
        program.type("0\rJUNK");
        poll(nullptr, 0, 30);  // the little output meanwhile waits in the terminal
        program.type("\x1b");
        poll(nullptr, 0, 100);
        program.type(name + "\r");
      }
      EXPECT_TRUE(program.show_until([&] { return program.shows_anywhere("EVALUATED        ? " + name + " "); }))
          << how << ": " << name << "\n" << program.screen_text();
    }
  }
}

// An Esc typed ahead after more than one read's worth (a pseudo-terminal hands
// over 4,095 bytes at most): the rest still waited, so it is the Esc and the
// letter, not Alt with the letter.
TEST(ProgramOnTerminal, AnEscTypedAheadAfterALongPasteKeepsTheKeyAfterIt) {
  ProgramOnTerminal program;
  ASSERT_TRUE(program.show_until([&] { return title_waits(program); }));
  program.type("x\r");
  ASSERT_TRUE(program.show_until([&] { return program.shows_anywhere("NAME OF TRACK     ? "); }));
  ASSERT_TRUE(program.stop());
  program.type(std::string(6000, 'J') + "\x1b" "BELMONT\r");
  kill(program.pid, SIGCONT);
  EXPECT_TRUE(program.show_until([&] { return program.shows_anywhere("NAME OF TRACK     ? BELMONT "); }))
      << program.screen_text();
}

// A session typed ahead through a pipe, longer than one read: the first read
// ends inside Left's bytes, and the start-up pause lies between it and the
// next. Left must still erase the X, and "D" be the date.
TEST(ProgramOnTerminal, AKeyCutByAReadStaysOneKeyAcrossAPause) {
  std::string session = "x\r" + std::string(4086, '\x7f') + "TRACKX\x1b[D\rD\r1\rZED\r1\r1\r1,0,0\rN\r";
  ASSERT_EQ(session.substr(4094, 2), "\x1b[");  // the first read's last two bytes
  ProgramOnTerminal program({.input_from_pipe = true});
  program.type(session);
  program.close_input();
  const auto status = program.wait_status();
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_TRUE(exited(*status, 2)) << "wait status " << *status;
  EXPECT_TRUE(program.shows_anywhere("AT        TRACK ON      D ")) << program.screen_text();
}

// Whatever the terminal was set to do with the keys before, they reach the
// program as typed: a CR dropped (IGNCR) would lose Enter, a stripped eighth
// bit (ISTRIP) would make letters of UTF-8, and Ctrl+S (IXON) would freeze
// the screen.
TEST(ProgramOnTerminal, KeysArriveAsTypedWhateverTheTerminalWasSetTo) {
  ProgramOnTerminal program({.input_flags = IGNCR | ISTRIP | IXON});
  ASSERT_TRUE(program.show_until([&] { return title_waits(program); }));
  program.type("x\r");
  ASSERT_TRUE(program.show_until([&] { return program.shows_anywhere("NAME OF TRACK     ? "); })) << program.screen_text();
  // Ç, which a line cannot hold, becomes C and BEL with the eighth bit stripped.
  program.type("AQ\x13U\xc3\x87" "EDUCT\r");
  ASSERT_TRUE(program.show_until([&] { return program.shows_anywhere("DATE (DD/MM)"); })) << program.screen_text();
  EXPECT_TRUE(program.shows_anywhere("NAME OF TRACK     ? AQUEDUCT ")) << program.screen_text();
  kill(program.pid, SIGTERM);
  ASSERT_TRUE(program.wait_status().has_value());
  EXPECT_TRUE(same_settings(program.settings(), program.original));
}

}  // namespace
}  // namespace console::terminal
