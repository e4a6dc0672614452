// Reading the console's key events, or the bytes of a pipe or file, and
// waiting for keys.
#include "console/terminal/windows/console_keys.h"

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

std::optional<Keystroke> ConsoleKeys::poll() {
  if (keys_.empty() && !ended_) read_input(milliseconds{0}, false);
  return keys_.take(display_.notice_shown());
}

Keystroke ConsoleKeys::wait() {
  for (;;) {
    if (auto key = keys_.take(display_.notice_shown())) return *key;
    if (ended_) throw InputEnded();
    read_input(input_wait(display_.notice_shown(), decoder_.deadline(), KeyClock::now()), true);
    // While the notice stands: the grid again once the window has changed.
    if (display_.notice_shown()) display_.catch_up();
  }
}

void ConsoleKeys::read_input(std::optional<milliseconds> timeout, bool may_wait) {
  if (session_.input_kind() == InputKind::console) {
    read_console(to_wait(timeout));
  } else {
    read_bytes(timeout, may_wait);
    take_decoded();
  }
}

void ConsoleKeys::read_console(DWORD timeout_ms) {
  const DWORD waited = WaitForSingleObject(session_.input(), timeout_ms);
  if (waited == WAIT_TIMEOUT) return;
  INPUT_RECORD records[64];
  DWORD count = 0;
  if (waited != WAIT_OBJECT_0 || !ReadConsoleInputW(session_.input(), records, 64, &count)) {
    end_of_input();  // the console cannot be read: nothing more will come
    return;
  }
  bool resized = false;
  for (DWORD i = 0; i < count; ++i) {
    if (records[i].EventType == KEY_EVENT) {
      for (const Keystroke& key : key_events_.translate(key_event(records[i].Event.KeyEvent))) add(key);
    } else if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) {
      resized = true;
    }
    // Focus, menu and mouse events are none of the program's business.
  }
  if (resized) display_.catch_up({.resized = true});
}

void ConsoleKeys::read_bytes(std::optional<milliseconds> timeout, bool may_wait) {
  if (session_.input_kind() == InputKind::pipe && !pipe_ready(timeout, may_wait)) return;
  char bytes[4096];
  DWORD count = 0;
  const KeyTime start = KeyClock::now();
  if (!ReadFile(session_.input(), bytes, sizeof bytes, &count, nullptr) || count == 0) {
    end_of_input();  // the end of the file, or a pipe whose writer has gone
    return;
  }
  const KeyTime now = KeyClock::now();
  if (display_.notice_shown()) {
    // Typed blind: not even the start of a key sequence is kept.
    decoder_ = KeyDecoder{};
    return;
  }
  // A pipe that cannot be looked into shows silence only by a read that
  // waited through the deadline.
  if (!peekable_) {
    if (const auto seen = silence_seen_by_read(start, now, decoder_.deadline())) decoder_.expire(*seen);
  }
  decoder_.feed({bytes, count}, now);
}

bool ConsoleKeys::pipe_ready(std::optional<milliseconds> timeout, bool may_wait) {
  PipeWait wait(timeout, may_wait, KeyClock::now());
  for (;;) {
    // The time before the look: whatever came before it, the look sees.
    const KeyTime now = KeyClock::now();
    const PipeWait::Step step = wait.after(look_into_pipe(), now);
    switch (step) {
      case PipeWait::Step::read: return true;
      case PipeWait::Step::end: end_of_input(); return false;
      case PipeWait::Step::give_up:
        // Seen empty past the deadline, if one has come: silence.
        if (peekable_) decoder_.expire(now);
        return false;
      case PipeWait::Step::sleep: Sleep(static_cast<DWORD>(wait.sleep_time().count())); break;
    }
  }
}

PipeLook ConsoleKeys::look_into_pipe() {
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

void ConsoleKeys::take_decoded() {
  while (const auto key = decoder_.take()) add(*key);
}

void ConsoleKeys::add(const Keystroke& key) { keys_.add(key, display_.notice_shown()); }

void ConsoleKeys::end_of_input() {
  ended_ = true;
  decoder_.finish();
  take_decoded();
}

}  // namespace console::terminal
