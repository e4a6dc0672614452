// The terminal in the Windows console: the standard handles it needs, control
// sequences and UTF-8 output turned on for the session, key events for the
// keyboard.
#include <windows.h>

#include <memory>

#include "console/terminal/back_end.h"
#include "console/terminal/framed_display.h"
#include "console/terminal/renderer.h"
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

std::unique_ptr<Terminal::BackEnd> Terminal::start_back_end() {
  // The session sets the UTF-8 output code page, so U+2550 always reaches it.
  return std::make_unique<FramedBackEnd<ConsoleSession, ConsoleInput>>(
      LineDrawing::utf8,
      [](ConsoleSession& session, const FramedDisplay& display) { return ConsoleInput{session, display}; });
}

}  // namespace console::terminal
