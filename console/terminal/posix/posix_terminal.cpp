// The terminal on POSIX: what it must offer before it is taken, raw mode on the
// terminal device, the renderer's frames with U+2550 or the DEC line by the
// locale's character set.
#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <string_view>

#include "console/terminal/framed_display.h"
#include "console/terminal/renderer.h"
#include "console/terminal/sleeping_pause.h"
#include "console/terminal/terminal.h"
#include "console/terminal/posix/terminal_keys.h"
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

struct Terminal::BackEnd {
  // A terminal may draw its cursor in black, unseen on the grid's black cells.
  Renderer renderer{line_drawing_for_locale(), CursorColour::grid_foreground};
  TerminalSession session{renderer.session_start(), renderer.session_end()};
  FramedDisplay display{session, renderer};
  TerminalKeys keys{session, display};
  SleepingPause pause;
};

Terminal::Terminal() : back_end_(std::make_unique<BackEnd>()) {}
Terminal::~Terminal() = default;

KeystrokeSource& Terminal::keys() { return back_end_->keys; }
Display& Terminal::display() { return back_end_->display; }
Pause& Terminal::pause() { return back_end_->pause; }
void Terminal::end() { back_end_->session.end(); }

}  // namespace console::terminal
