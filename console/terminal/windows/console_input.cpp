// The console's key events, or the bytes of a pipe or file, taken for the key source, and the waits for them.
#include "console/terminal/windows/console_input.h"

#include <utility>

namespace console::terminal {
namespace {

using std::chrono::milliseconds;

DWORD to_wait(std::optional<milliseconds> timeout) {
  return timeout ? static_cast<DWORD>(timeout->count()) : INFINITE;
}

ConsoleKeyEvent key_event(const KEY_EVENT_RECORD& record) {
  return {
      .key_down = record.bKeyDown != 0,
      .repeat_count = record.wRepeatCount,
      .virtual_key = record.wVirtualKeyCode,
      .character = static_cast<char16_t>(record.uChar.UnicodeChar),
      .control_keys = record.dwControlKeyState,
  };
}

}  // namespace

// The translation's own names for the virtual keys and modifier bits.
static_assert(virtual_key::BACK == VK_BACK && virtual_key::RETURN == VK_RETURN && virtual_key::ESCAPE == VK_ESCAPE);
static_assert(virtual_key::SHIFT == VK_SHIFT && virtual_key::CONTROL == VK_CONTROL && virtual_key::MENU == VK_MENU);
static_assert(virtual_key::CAPITAL == VK_CAPITAL && virtual_key::NUMLOCK == VK_NUMLOCK &&
              virtual_key::SCROLL == VK_SCROLL && virtual_key::LWIN == VK_LWIN && virtual_key::RWIN == VK_RWIN);
static_assert(virtual_key::LSHIFT == VK_LSHIFT && virtual_key::RMENU == VK_RMENU);
static_assert(virtual_key::PRIOR == VK_PRIOR && virtual_key::NEXT == VK_NEXT && virtual_key::END == VK_END &&
              virtual_key::HOME == VK_HOME && virtual_key::INSERT == VK_INSERT &&
              virtual_key::DELETE_KEY == VK_DELETE);
static_assert(virtual_key::LEFT == VK_LEFT && virtual_key::UP == VK_UP && virtual_key::RIGHT == VK_RIGHT &&
              virtual_key::DOWN == VK_DOWN);
static_assert(virtual_key::F1 == VK_F1 && virtual_key::F12 == VK_F12 && virtual_key::NUMPAD0 == VK_NUMPAD0 &&
              virtual_key::NUMPAD9 == VK_NUMPAD9);
static_assert(control_key::RIGHT_ALT == RIGHT_ALT_PRESSED && control_key::LEFT_ALT == LEFT_ALT_PRESSED &&
              control_key::RIGHT_CTRL == RIGHT_CTRL_PRESSED && control_key::LEFT_CTRL == LEFT_CTRL_PRESSED);

InputFound ConsoleInput::take() {
  if (read_by_wait_) return *std::exchange(read_by_wait_, std::nullopt);
  return session_.input_kind() == InputKind::console ? take_console_events() : take_bytes();
}

InputWoken ConsoleInput::wait(std::optional<KeyTime> deadline) {
  const bool notice = display_.notice_shown();
  const std::optional<milliseconds> timeout = input_wait(notice, deadline, KeyClock::now());
  // While the notice stands: the grid again once the window has changed.
  InputWoken woken{.news = notice};
  switch (session_.input_kind()) {
    case InputKind::console: {
      const DWORD waited = WaitForSingleObject(session_.input(), to_wait(timeout));
      // A wait that failed is told by the read that follows.
      woken.input = waited != WAIT_TIMEOUT;
      break;
    }
    case InputKind::pipe: woken.input = wait_on_pipe(timeout, deadline); break;
    case InputKind::file: woken.input = true; break;
  }
  return woken;
}

InputFound ConsoleInput::take_console_events() {
  InputFound found;
  const KeyTime look = KeyClock::now();
  const DWORD waited = WaitForSingleObject(session_.input(), 0);
  if (waited == WAIT_TIMEOUT) {
    found.empty_before = look;
    return found;
  }
  INPUT_RECORD records[64];
  DWORD count = 0;
  if (waited != WAIT_OBJECT_0 || !ReadConsoleInputW(session_.input(), records, 64, &count)) {
    found.ended = true;  // the console cannot be read: nothing more will come
    return found;
  }
  for (DWORD i = 0; i < count; ++i) {
    if (records[i].EventType == KEY_EVENT) {
      for (const Keystroke& key : key_events_.translate(key_event(records[i].Event.KeyEvent))) {
        found.keys.push_back(key);
      }
    } else if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) {
      found.events.resized = true;
    }
    // Focus, menu and mouse events are none of the program's business.
  }
  return found;
}

InputFound ConsoleInput::take_bytes() {
  InputFound found;
  const KeyTime look = KeyClock::now();
  if (session_.input_kind() == InputKind::pipe) {
    switch (look_into_pipe()) {
      case PipeLook::bytes: break;
      case PipeLook::empty: found.empty_before = look; return found;
      case PipeLook::gone: found.ended = true; return found;
      case PipeLook::unpeekable: return found;  // only a wait reads it
    }
  }
  char bytes[4096];
  DWORD count = 0;
  if (!ReadFile(session_.input(), bytes, sizeof bytes, &count, nullptr) || count == 0) {
    found.ended = true;  // the end of the file, or a pipe whose writer has gone
    return found;
  }
  found.read_at = KeyClock::now();
  found.bytes.assign(bytes, count);
  const bool pipe = session_.input_kind() == InputKind::pipe;
  if (pipe && look_into_pipe() == PipeLook::empty) found.empty_after = found.read_at;
  return found;
}

bool ConsoleInput::wait_on_pipe(std::optional<milliseconds> timeout, std::optional<KeyTime> deadline) {
  PipeWait wait(timeout, true, KeyClock::now());
  for (;;) {
    const PipeLook look = look_into_pipe();
    switch (wait.after(look, KeyClock::now())) {
      case PipeWait::Step::read: break;
      case PipeWait::Step::end: return true;  // the take tells the end
      case PipeWait::Step::give_up: return false;
      case PipeWait::Step::sleep: Sleep(static_cast<DWORD>(wait.sleep_time().count())); continue;
    }
    if (look != PipeLook::unpeekable) return true;
    // A pipe that cannot be looked into shows silence only by a read that
    // waited through the deadline.
    InputFound found;
    char bytes[4096];
    DWORD count = 0;
    const KeyTime start = KeyClock::now();
    if (!ReadFile(session_.input(), bytes, sizeof bytes, &count, nullptr) || count == 0) {
      found.ended = true;
    } else {
      found.read_at = KeyClock::now();
      found.bytes.assign(bytes, count);
      found.empty_before = silence_seen_by_read(start, found.read_at, deadline);
    }
    read_by_wait_ = std::move(found);
    return true;
  }
}

PipeLook ConsoleInput::look_into_pipe() {
  if (!peekable_) return PipeLook::unpeekable;
  DWORD available = 0;
  if (PeekNamedPipe(session_.input(), nullptr, 0, nullptr, &available, nullptr)) {
    return available > 0 ? PipeLook::bytes : PipeLook::empty;
  }
  // A pipe whose writer has gone says so here.
  if (GetLastError() == ERROR_BROKEN_PIPE) return PipeLook::gone;
  // A pipe that cannot be looked into (wine's, for one) is read as its
  // bytes come, from now on.
  peekable_ = false;
  return PipeLook::unpeekable;
}

}  // namespace console::terminal
