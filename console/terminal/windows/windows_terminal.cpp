// The terminal in the Windows console: the standard handles it needs, control
// sequences and UTF-8 output turned on for the session, key events for the
// keyboard.
#include <windows.h>

#include "console/terminal/framed_display.h"
#include "console/terminal/key_source.h"
#include "console/terminal/renderer.h"
#include "console/terminal/sleeping_pause.h"
#include "console/terminal/terminal.h"
#include "console/terminal/windows/console_input.h"
#include "console/terminal/windows/console_session.h"

namespace console::terminal {

std::optional<std::string> Terminal::reason_not_to_start() {
  // A console has no TERM to name what it lacks: a console too old for
  // control sequences is found when the session asks for them.
  constexpr struct {
    DWORD handle;
    const char* name;
  } STANDARD[] = {{STD_INPUT_HANDLE, "standard input"},
                  {STD_OUTPUT_HANDLE, "standard output"},
                  {STD_ERROR_HANDLE, "standard error"}};
  for (const auto& standard : STANDARD) {
    const HANDLE handle = GetStdHandle(standard.handle);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return std::string(standard.name) + " is closed";
  }
  return std::nullopt;
}

struct Terminal::BackEnd {
  // The session sets the UTF-8 output code page, so U+2550 always reaches it.
  Renderer renderer{LineDrawing::utf8};
  ConsoleSession session{renderer.session_start(), renderer.session_end()};
  FramedDisplay display{session, renderer};
  ConsoleInput input{session, display};
  KeySource keys{input, display};
  SleepingPause pause;
};

Terminal::Terminal() : back_end_(std::make_unique<BackEnd>()) {}
Terminal::~Terminal() = default;

KeystrokeSource& Terminal::keys() { return back_end_->keys; }
Display& Terminal::display() { return back_end_->display; }
Pause& Terminal::pause() { return back_end_->pause; }
void Terminal::end() { back_end_->session.end(); }

}  // namespace console::terminal
