// The terminal on POSIX: what it must offer before it is taken, raw mode on the
// terminal device, the renderer's frames with U+2550 or the DEC line by the
// locale's character set.
#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "console/terminal/back_end.h"
#include "console/terminal/framed_display.h"
#include "console/terminal/renderer.h"
#include "console/terminal/terminal.h"
#include "console/terminal/posix/terminal_input.h"
#include "console/terminal/posix/terminal_requirements.h"
#include "console/terminal/posix/terminal_session.h"

namespace console::terminal {
namespace {

// U+2550 where the locale's character set is UTF-8; elsewhere the DEC special
// graphics line, which every terminal of the VT100 family draws whatever its
// character set. The locale is read only for this and then set back to "C",
// so that nothing else in the program depends on it.
LineDrawing line_drawing_for_locale() {
  std::setlocale(LC_ALL, "");
  const std::string_view codeset = nl_langinfo(CODESET);
  const bool utf8 = codeset == "UTF-8" || codeset == "utf-8" || codeset == "UTF8" || codeset == "utf8";
  std::setlocale(LC_ALL, "C");
  return utf8 ? LineDrawing::utf8 : LineDrawing::dec_graphics;
}

}  // namespace

std::optional<std::string> Terminal::reason_not_to_start() {
  // The descriptors come first, before anything is opened; the environment
  // is read here and nowhere else.
  if (auto closed = closed_standard_descriptor()) return closed;
  const char* term = std::getenv("TERM");
  return unfit_terminal(term != nullptr ? std::optional<std::string_view>(term) : std::nullopt);
}

std::unique_ptr<Terminal::BackEnd> Terminal::start_back_end() {
  // A terminal may draw its cursor in black, unseen on the grid's black cells.
  return std::make_unique<FramedBackEnd<TerminalSession, TerminalInput>>(
      Renderer{line_drawing_for_locale(), CursorColour::grid_foreground},
      [](TerminalSession& session, const FramedDisplay&) { return TerminalInput{session}; });
}

// A terminal outlives the program, and keeps what it was told.
void Terminal::keep_message_in_sight() {}

}  // namespace console::terminal
