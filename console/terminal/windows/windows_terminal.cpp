// The terminal in the Windows console: the standard handles it needs, control
// sequences and UTF-8 output turned on for the session, key events for the
// keyboard.
#include <windows.h>

#include <cstdio>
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

void Terminal::keep_message_in_sight() {
  // The console's only process is this one: it was made for the program (a
  // double click, a shortcut) and goes with it, message and all. A program
  // started from a shell shares the shell's console, which stays.
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) != 1) return;
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (input == nullptr || input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &mode)) return;
  std::fputs("Press any key to close this window.\n", stderr);
  // A key pressed before the message was shown does not close the window.
  FlushConsoleInputBuffer(input);
  SetConsoleMode(input, mode & ~DWORD{ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT});
  INPUT_RECORD event{};
  DWORD count = 0;
  while (ReadConsoleInputW(input, &event, 1, &count) && count == 1) {
    if (event.EventType == KEY_EVENT && event.Event.KeyEvent.bKeyDown) break;
  }
  SetConsoleMode(input, mode);
}

std::unique_ptr<Terminal::BackEnd> Terminal::start_back_end() {
  // The session sets the UTF-8 output code page, so U+2550 always reaches it.
  return std::make_unique<FramedBackEnd<ConsoleSession, ConsoleInput>>(
      Renderer{LineDrawing::utf8},
      [](ConsoleSession& session, const FramedDisplay& display) { return ConsoleInput{session, display}; });
}

}  // namespace console::terminal
