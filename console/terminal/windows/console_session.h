// ConsoleSession: the Windows console, owned for the length of the run. It
// turns on the control sequences the renderer sends and the UTF-8 output code
// page, takes the keyboard without echo or line editing when the input is the
// console, sends the renderer's opening bytes, tells the window's size, writes
// frames, and on every way out leaves the console as it found it (through
// ConsoleRestore), with the screen's content kept.
//
// Input that is not the console (a pipe or a file) and output that is not the
// console get no console calls; the output still receives every byte, and the
// size is then the window of the console the keys come from (handicap | more).
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "console/terminal/framed_display.h"
#include "console/terminal/terminal_size.h"
#include "console/terminal/windows/console_restore.h"

namespace console::terminal {

enum class InputKind {
  console,  // key events
  pipe,     // bytes that may be slow to come
  file,     // bytes there at once (a file, or a device such as NUL)
};

class ConsoleSession : public TerminalOutput {
 public:
  // `start_bytes` go out now, `end_bytes` at every exit. Throws
  // std::runtime_error when a standard handle is missing or the console is
  // too old for control sequences, and std::system_error when the console
  // refuses a mode or the output code page.
  ConsoleSession(std::string start_bytes, std::string end_bytes);
  ~ConsoleSession() override;
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;

  // Gives the console back now (the destructor does it too; once is enough).
  void end();

  // Writes all of `bytes`: a console takes them in one WriteFile, a file or a
  // pipe in as many as it needs. Throws std::system_error when the output is
  // gone.
  void write(std::string_view bytes) override;
  void set_cursor_mid_line(bool mid_line) override { exit_->set_cursor_mid_line(mid_line); }

  // The size of the console's window, or of the console the keys come from
  // when the output is not one; none when neither is a console, and any size
  // will do.
  std::optional<TerminalSize> size() const override;

  HANDLE input() const { return input_; }
  InputKind input_kind() const { return input_kind_; }

 private:
  HANDLE input_;
  HANDLE output_;
  InputKind input_kind_ = InputKind::file;
  bool output_is_console_ = false;
  HANDLE window_ = nullptr;  // the console screen buffer whose window gives the size
  bool own_window_ = false;  // opened here, so closed here
  std::optional<ConsoleRestore> exit_;
};

}  // namespace console::terminal
