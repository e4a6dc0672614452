// The console session: console modes and code page and their undo, the opening
// and closing bytes, the window's size, and writing frames.
#include "console/terminal/windows/console_session.h"

#include <stdexcept>
#include <system_error>
#include <utility>

namespace console::terminal {
namespace {

[[noreturn]] void throw_last_error(const char* what) {
  throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

HANDLE standard_handle(DWORD which, const char* name) {
  const HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    throw std::runtime_error(std::string("no ") + name);
  }
  return handle;
}

}  // namespace

ConsoleSession::ConsoleSession(std::string start_bytes, std::string end_bytes)
    : input_(standard_handle(STD_INPUT_HANDLE, "standard input")),
      output_(standard_handle(STD_OUTPUT_HANDLE, "standard output")) {
  DWORD input_mode = 0;
  DWORD output_mode = 0;
  const bool input_is_console = GetConsoleMode(input_, &input_mode) != 0;
  output_is_console_ = GetConsoleMode(output_, &output_mode) != 0;
  if (input_is_console) {
    input_kind_ = InputKind::console;
  } else if (GetFileType(input_) == FILE_TYPE_PIPE) {
    input_kind_ = InputKind::pipe;
  }
  exit_.emplace(output_, output_is_console_);
  if (output_is_console_) {
    window_ = output_;
  } else if (input_is_console) {
    // Output piped (handicap | more): the size is the window the keys are
    // typed in, that of the console's screen buffer.
    window_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
    if (window_ == INVALID_HANDLE_VALUE) window_ = nullptr;
    own_window_ = window_ != nullptr;
  }

  if (output_is_console_) {
    // The undo, registered before the change.
    exit_->restore_output_on_exit(output_mode, GetConsoleOutputCP());
    // The renderer's double line goes out as UTF-8.
    if (!SetConsoleOutputCP(CP_UTF8)) throw_last_error("SetConsoleOutputCP");
    DWORD mode = output_mode;
    mode |= ENABLE_PROCESSED_OUTPUT;             // CR, LF and BS move the cursor
    mode |= ENABLE_VIRTUAL_TERMINAL_PROCESSING;  // control sequences are obeyed, not shown
    // LF only moves down: the renderer sends its own CR wherever it wants column 1.
    if (!SetConsoleMode(output_, mode | DISABLE_NEWLINE_AUTO_RETURN) && !SetConsoleMode(output_, mode)) {
      throw std::runtime_error(
          "this console does not understand control sequences (it needs Windows 10 version 1809 or later)");
    }
  }
  if (input_is_console) {
    exit_->restore_input_mode_on_exit(input_, input_mode);
    DWORD mode = input_mode;
    mode &= ~DWORD{ENABLE_LINE_INPUT};              // each key is read at once, no line editing
    mode &= ~DWORD{ENABLE_ECHO_INPUT};              // no echo: the program shows what it wants
    mode &= ~DWORD{ENABLE_MOUSE_INPUT};             // no mouse events; a selection stays the user's
    mode &= ~DWORD{ENABLE_VIRTUAL_TERMINAL_INPUT};  // key events, not the bytes a terminal would send
    // Ctrl+C and Ctrl+Break still go to the control handler, which gives the
    // console back before the program ends.
    mode |= ENABLE_PROCESSED_INPUT;
    mode |= ENABLE_WINDOW_INPUT;  // a change of the buffer's size is an event
    if (!SetConsoleMode(input_, mode)) throw_last_error("SetConsoleMode");
  }
  // The undo of the opening bytes, registered before they are sent.
  exit_->write_on_exit(std::move(end_bytes));
  write(start_bytes);
}

ConsoleSession::~ConsoleSession() {
  end();
  if (own_window_) CloseHandle(window_);
}

void ConsoleSession::end() { exit_->restore(); }

void ConsoleSession::write(std::string_view bytes) { exit_->write(bytes); }

std::optional<TerminalSize> ConsoleSession::size() const {
  if (window_ == nullptr) return std::nullopt;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(window_, &info)) return std::nullopt;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  if (columns <= 0 || rows <= 0) return std::nullopt;
  return TerminalSize{columns, rows};
}

}  // namespace console::terminal
