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
#include <system_error>

#include "console/console.h"
#include "console/error_report.h"
#include "console/run_time_error.h"
#include "console/terminal/terminal.h"
#include "handicapper/program_flow.h"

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

  ExitStatus status = NORMAL_END;
  try {
    handicapper::run_program(console);
  } catch (const console::RunTimeError& error) {
    console::write_error_report(console.screen, error);
    status = RUN_TIME_ERROR;
  } catch (const console::InputEnded&) {
    status = INPUT_ENDED;
  }
  // The screen keeps what the program left on it, the cursor where it stopped
  // (and the shell's prompt, next, a line of its own).
  try {
    terminal.display().present(console.screen);
  } catch (const console::InputEnded&) {
    // The terminal hung up: wherever that happens, it is the end of the input.
    status = INPUT_ENDED;
  } catch (const std::system_error&) {
    // The input ended first, and the output went with it: the end of the
    // input is the news, not the frame that could not follow it.
    if (status != INPUT_ENDED) throw;
  }
  terminal.end();
  return status;
}

}  // namespace

int main() {
  if (const auto reason = console::terminal::Terminal::reason_not_to_start()) {
    // Nowhere to say it if standard error is the one closed; the status tells.
    std::fprintf(stderr, "handicap: %s\n", reason->c_str());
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
  return TERMINAL_FAILED;
}
