// The program's entry point: takes the terminal, runs the handicapper on the console, gives the terminal back.
//
// Every run ends with the last frame shown. Command line arguments are not used.
//
// Exit status: 0 after the user's "N", 1 after a run-time error report,
// 2 when the keyboard input ended (a hang-up included, when SIGHUP is
// ignored; otherwise SIGHUP ends it), 3 when the terminal
// failed or cannot serve: a closed standard descriptor, TERM=dumb (the reason
// goes to stderr). A signal ends the program with that signal's status; in
// the Windows console, Ctrl+C, Ctrl+Break and closing the window end it with
// STATUS_CONTROL_C_EXIT, as they end any console program there.
#include <cstdio>
#include <exception>

#include "console/console.h"
#include "console/keyboard.h"
#include "console/terminal/terminal.h"
#include "handicapper/run_end.h"

namespace {

enum ExitStatus : int {
  NORMAL_END = 0,
  RUN_TIME_ERROR = 1,
  INPUT_ENDED = 2,
  TERMINAL_FAILED = 3,
};

ExitStatus run() {
  console::terminal::Terminal terminal;
  console::Console console(terminal.keys(), terminal.display(), terminal.pause());
  const handicapper::RunEnd end = handicapper::run_to_end(console);
  terminal.end();
  switch (end.way) {
    case handicapper::RunEnd::Way::normal: return NORMAL_END;
    case handicapper::RunEnd::Way::run_time_error: return RUN_TIME_ERROR;
    case handicapper::RunEnd::Way::input_ended: return INPUT_ENDED;
  }
  return TERMINAL_FAILED;  // not reached: every way is above
}

}  // namespace

int main() {
  if (const auto reason = console::terminal::Terminal::reason_not_to_start()) {
    // Nowhere to say it if standard error is the one closed; the status tells.
    std::fprintf(stderr, "handicap: %s\n", reason->c_str());
    console::terminal::Terminal::keep_message_in_sight();
    return TERMINAL_FAILED;
  }
  try {
    return run();
  } catch (const console::InputEnded&) {
    return INPUT_ENDED;  // the terminal hung up before the session was set up
  } catch (const std::exception& failure) {
    // The terminal's destructor has given it back by now.
    std::fprintf(stderr, "handicap: %s\n", failure.what());
  } catch (...) {
    std::fprintf(stderr, "handicap: unexpected failure\n");
  }
  console::terminal::Terminal::keep_message_in_sight();
  return TERMINAL_FAILED;
}
