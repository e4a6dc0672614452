// The program's entry point: takes the terminal, runs the handicapper on the console, gives the terminal back.
//
// Every run ends with the last frame shown. Command line arguments are not used.
//
// Exit status: 0 after the user's "N", 1 after a run-time error report,
// 2 when the keyboard input ended (a hang-up included), 3 when the terminal
// failed or cannot serve: a closed standard descriptor, TERM=dumb (the reason
// goes to stderr). A signal ends the program with that signal's status.
#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "console/console.h"
#include "console/error_report.h"
#include "console/run_time_error.h"
#include "console/terminal/renderer.h"
#include "console/terminal/sleeping_pause.h"
#include "console/terminal/terminal_display.h"
#include "console/terminal/terminal_keys.h"
#include "console/terminal/terminal_requirements.h"
#include "console/terminal/terminal_session.h"
#include "handicapper/program_flow.h"

namespace {

enum ExitStatus : int {
  NORMAL_END = 0,
  RUN_TIME_ERROR = 1,
  INPUT_ENDED = 2,
  TERMINAL_FAILED = 3,
};

// U+2550 where the locale's character set is UTF-8; elsewhere the DEC special
// graphics line, which every terminal of the VT100 family draws whatever its
// character set. The locale is read only for this and then set back to "C",
// so that nothing else in the program depends on it.
console::terminal::LineDrawing line_drawing_for_locale() {
  using console::terminal::LineDrawing;
  std::setlocale(LC_ALL, "");
  const std::string_view codeset = nl_langinfo(CODESET);
  const bool utf8 = codeset == "UTF-8" || codeset == "utf-8" || codeset == "UTF8" || codeset == "utf8";
  std::setlocale(LC_ALL, "C");
  return utf8 ? LineDrawing::utf8 : LineDrawing::dec_graphics;
}

// Why the program cannot start here, if it cannot. The descriptors come
// first, before anything is opened; the environment is read here and nowhere
// else.
std::optional<std::string> reason_not_to_start() {
  using namespace console::terminal;
  if (auto closed = closed_standard_descriptor()) return closed;
  const char* term = std::getenv("TERM");
  return unfit_terminal(term != nullptr ? std::optional<std::string_view>(term) : std::nullopt);
}

ExitStatus run() {
  using namespace console::terminal;
  Renderer renderer(line_drawing_for_locale());
  TerminalSession session(renderer.session_start(), renderer.session_end());
  TerminalDisplay display(session, renderer);
  TerminalKeys keys(session, display);
  SleepingPause pause;
  console::Console console(keys, display, pause);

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
    display.present(console.screen);
  } catch (const console::InputEnded&) {
    // The terminal hung up: wherever that happens, it is the end of the input.
    status = INPUT_ENDED;
  } catch (const std::system_error&) {
    // The input ended first, and the output went with it: the end of the
    // input is the news, not the frame that could not follow it.
    if (status != INPUT_ENDED) throw;
  }
  session.end();
  return status;
}

}  // namespace

int main() {
  if (const auto reason = reason_not_to_start()) {
    // Nowhere to say it if standard error is the one closed; the status tells.
    std::fprintf(stderr, "handicap: %s\n", reason->c_str());
    return TERMINAL_FAILED;
  }
  try {
    return run();
  } catch (const console::InputEnded&) {
    return INPUT_ENDED;  // the terminal hung up before the session was set up
  } catch (const std::exception& failure) {
    // The session's destructor has given the terminal back by now.
    std::fprintf(stderr, "handicap: %s\n", failure.what());
  } catch (...) {
    std::fprintf(stderr, "handicap: unexpected failure\n");
  }
  return TERMINAL_FAILED;
}
