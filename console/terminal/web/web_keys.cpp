// The page's bytes taken for the key source, and the wait that yields to the browser.
#include "console/terminal/web/web_keys.h"

namespace console::terminal {

InputFound WebKeyInput::take() {
  InputFound found;
  found.read_at = page_.now();
  found.bytes = page_.take();
  // The page's queue is its own count, not a read's: a take short of the
  // most left it with nothing.
  if (found.bytes.size() < PageInput::TAKE_AT_MOST) found.empty_after = found.read_at;
  return found;
}

InputWoken WebKeyInput::wait(std::optional<KeyTime> deadline) {
  // The page wakes the program for the next key, or at the deadline.
  page_.wait(deadline);
  return {.input = true};
}

}  // namespace console::terminal
