// The restore of the Windows console and the control handler that calls it.
#include "console/terminal/windows/console_restore.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <system_error>

namespace console::terminal {
namespace {

// The record the control handler works from: the one ConsoleRestore there is.
std::atomic<ConsoleRestore*> active_record{nullptr};

// How long the handler waits for a frame being written to finish. A console
// whose output is held (a selection in progress) may never let it finish.
constexpr std::chrono::seconds HANDLER_WAIT{2};

BOOL WINAPI on_control_event(DWORD) {
  ConsoleRestore* const record = active_record.load();
  if (record == nullptr) return FALSE;  // nothing taken: the default ending
  record->restore_from_handler();
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace

ConsoleRestore::ConsoleRestore(HANDLE output, bool output_is_console)
    : output_(output), output_is_console_(output_is_console) {
  ConsoleRestore* expected = nullptr;
  if (!active_record.compare_exchange_strong(expected, this)) {
    throw std::logic_error("only one ConsoleRestore at a time");
  }
  if (!SetConsoleCtrlHandler(on_control_event, TRUE)) {
    const auto error = GetLastError();
    active_record.store(nullptr);
    throw std::system_error(static_cast<int>(error), std::system_category(), "SetConsoleCtrlHandler");
  }
}

ConsoleRestore::~ConsoleRestore() {
  restore();
  SetConsoleCtrlHandler(on_control_event, FALSE);
  active_record.store(nullptr);
}

void ConsoleRestore::restore_input_mode_on_exit(HANDLE input, DWORD mode) {
  const std::lock_guard hold(lock_);
  input_ = input;
  input_mode_ = mode;
}

void ConsoleRestore::restore_output_on_exit(DWORD mode, UINT code_page) {
  const std::lock_guard hold(lock_);
  output_mode_ = mode;
  output_code_page_ = code_page;
}

void ConsoleRestore::write_on_exit(std::string bytes) {
  const std::lock_guard hold(lock_);
  end_bytes_ = std::move(bytes);
}

void ConsoleRestore::write(std::string_view bytes) {
  const std::lock_guard hold(lock_);
  if (restored_) return;
  if (!write_bytes(bytes)) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "WriteFile");
  }
}

bool ConsoleRestore::write_bytes(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(output_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) return false;
    // The console takes a whole write; some consoles count UTF-8 output in
    // characters rather than bytes, so the count is trusted only for a file
    // or a pipe, which may take less.
    if (output_is_console_) return true;
    if (written == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

void ConsoleRestore::restore() {
  const std::lock_guard hold(lock_);
  restore_holding_lock();
}

void ConsoleRestore::restore_from_handler() {
  // The lock is never let go, so nothing the program writes can follow the
  // restore. Past the wait the restore goes ahead all the same.
  (void)lock_.try_lock_for(HANDLER_WAIT);
  restore_holding_lock();
}

void ConsoleRestore::restore_holding_lock() {
  if (restored_.exchange(true)) return;
  // The closing bytes while the console still reads control sequences.
  write_bytes(end_bytes_);
  // The shell's prompt gets a line of its own when output stopped mid-row.
  if (cursor_mid_line_) write_bytes("\r\n");
  if (output_mode_) SetConsoleMode(output_, *output_mode_);
  if (output_code_page_) SetConsoleOutputCP(*output_code_page_);
  if (input_mode_) SetConsoleMode(input_, *input_mode_);
}

}  // namespace console::terminal
