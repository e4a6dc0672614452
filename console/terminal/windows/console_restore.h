// ConsoleRestore: the one restore of the Windows console that every way out of
// the program goes through (the normal end, an exception, the end of input,
// and the control events Ctrl+C, Ctrl+Break, closing the window, logoff and
// shutdown), and the control handler that calls it.
//
// What must be undone is registered right where the change is made: each
// saved console mode and the output code page before it is changed, the
// closing bytes before the opening ones are sent. The control handler runs on
// a thread of its own while the program goes on; so every write to the
// console goes through here, under a lock that keeps the restore from landing
// in the middle of a frame and any frame from following it. The handler then
// ends the process with STATUS_CONTROL_C_EXIT, the status Windows gives a
// console program that Ctrl+C ends.
//
// There can be one ConsoleRestore at a time: the control handler can reach
// only what a file-static record holds.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace console::terminal {

class ConsoleRestore {
 public:
  // `output` receives the closing bytes; `output_is_console` says whether it
  // is the console (which takes a whole write) or a file or pipe.
  ConsoleRestore(HANDLE output, bool output_is_console);
  // Restores the console, then removes the control handler.
  ~ConsoleRestore();
  ConsoleRestore(const ConsoleRestore&) = delete;
  ConsoleRestore& operator=(const ConsoleRestore&) = delete;

  // At every exit `mode` goes back on the input console.
  void restore_input_mode_on_exit(HANDLE input, DWORD mode);
  // At every exit `mode` and `code_page` go back on the output console.
  void restore_output_on_exit(DWORD mode, UINT code_page);
  // At every exit `bytes` are written first.
  void write_on_exit(std::string bytes);

  // Writes all of `bytes`, unless the console has been given back. Throws
  // std::system_error when the output is gone.
  void write(std::string_view bytes);
  // Whether the cursor stands past the start of its line after the last
  // write: if so, a line end goes out after the closing bytes, so that the
  // shell's prompt gets a line of its own (in a file or pipe too).
  void set_cursor_mid_line(bool mid_line) { cursor_mid_line_ = mid_line; }

  // Restores the console now; every later call, and every control event
  // after it, finds nothing left to do.
  void restore();

  // What the control handler does: the restore, waiting a little for a write
  // under way to finish.
  void restore_from_handler();

 private:
  void restore_holding_lock();
  // Writes without throwing; false when the output took nothing.
  bool write_bytes(std::string_view bytes);

  HANDLE output_;
  bool output_is_console_;
  std::timed_mutex lock_;  // held for every write and for the restore
  std::atomic<bool> restored_{false};
  std::atomic<bool> cursor_mid_line_{false};
  std::string end_bytes_;
  std::optional<DWORD> output_mode_;
  std::optional<UINT> output_code_page_;
  HANDLE input_ = nullptr;
  std::optional<DWORD> input_mode_;
};

}  // namespace console::terminal
