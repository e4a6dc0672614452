// Reading the console's key events, or the bytes of a pipe or file, and
// waiting for keys.
#include "console/terminal/windows/console_keys.h"

#include <algorithm>

namespace console::terminal {
namespace {

using std::chrono::milliseconds;

// How long a wait on a pipe sleeps between looks, while a timeout runs: an
// anonymous pipe cannot be waited on with one.
constexpr milliseconds PIPE_LOOK{10};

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
  if (keys_.empty() && !ended_) read_input(milliseconds{0});
  if (display_.notice_shown()) keys_.clear();
  if (keys_.empty()) return std::nullopt;
  const Keystroke key = keys_.front();
  keys_.pop_front();
  return key;
}

Keystroke ConsoleKeys::wait() {
  for (;;) {
    if (display_.notice_shown()) {
      keys_.clear();
    } else if (!keys_.empty()) {
      const Keystroke key = keys_.front();
      keys_.pop_front();
      return key;
    }
    if (ended_) throw InputEnded();
    std::optional<milliseconds> timeout;
    if (display_.notice_shown()) timeout = NOTICE_SIZE_CHECK;
    if (const auto deadline = decoder_.deadline()) {
      // Rounded up, so that the wait never ends just short of it and spins.
      const auto left = std::max(milliseconds{0}, std::chrono::ceil<milliseconds>(*deadline - KeyClock::now()));
      timeout = timeout ? std::min(*timeout, left) : left;
    }
    read_input(timeout);
    // While the notice stands: the grid again once the window has changed.
    if (display_.notice_shown()) display_.draw_again();
  }
}

void ConsoleKeys::read_input(std::optional<milliseconds> timeout) {
  if (session_.input_kind() == InputKind::console) {
    read_console(to_wait(timeout));
  } else {
    read_bytes(timeout);
    decoder_.expire(KeyClock::now());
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
  if (resized) {
    // Whatever the console shows is unknown: the last screen whole again.
    display_.forget_shown();
    display_.draw_again();
  }
}

void ConsoleKeys::read_bytes(std::optional<milliseconds> timeout) {
  if (session_.input_kind() == InputKind::pipe && !pipe_ready(timeout)) return;
  char bytes[4096];
  DWORD count = 0;
  if (!ReadFile(session_.input(), bytes, sizeof bytes, &count, nullptr) || count == 0) {
    end_of_input();  // the end of the file, or a pipe whose writer has gone
    return;
  }
  if (display_.notice_shown()) {
    // Typed blind: not even the start of a key sequence is kept.
    decoder_ = KeyDecoder{};
    return;
  }
  decoder_.feed({bytes, count}, KeyClock::now());
}

bool ConsoleKeys::pipe_ready(std::optional<milliseconds> timeout) {
  const auto until = KeyClock::now() + timeout.value_or(milliseconds{0});
  while (peekable_) {
    DWORD available = 0;
    if (!PeekNamedPipe(session_.input(), nullptr, 0, nullptr, &available, nullptr)) {
      // A pipe whose writer has gone says so here: the end of the input.
      if (GetLastError() == ERROR_BROKEN_PIPE) {
        end_of_input();
        return false;
      }
      // A pipe that cannot be looked into (wine's, for one) is read as its
      // bytes come: a wait with a timeout then lasts until bytes come.
      peekable_ = false;
      break;
    }
    // Nothing there: without a timeout the read waits for it.
    if (available > 0 || !timeout) return true;
    const auto left = std::chrono::ceil<milliseconds>(until - KeyClock::now());
    if (left.count() <= 0) return false;
    Sleep(static_cast<DWORD>(std::min(left, PIPE_LOOK).count()));
  }
  // Only a look that must not wait is left out.
  return !(timeout && timeout->count() == 0);
}

void ConsoleKeys::take_decoded() {
  while (const auto key = decoder_.take()) add(*key);
}

void ConsoleKeys::add(const Keystroke& key) {
  if (!display_.notice_shown()) keys_.push_back(key);
}

void ConsoleKeys::end_of_input() {
  ended_ = true;
  decoder_.finish();
  take_decoded();
}

}  // namespace console::terminal
