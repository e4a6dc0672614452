// The page's bytes as keystrokes, waiting by yielding to the browser.
#include "console/terminal/web/web_keys.h"

namespace console::terminal {

void WebKeys::catch_up(KeyTime look) {
  const KeyTime now = input_.now();
  const std::string bytes = input_.take();
  // Only a look that found nothing is silence.
  if (bytes.empty()) {
    decoder_.expire(now);
  } else {
    decoder_.feed(bytes, now, watch_.arrival(look));
  }
  // A take short of the most left the page with nothing.
  if (bytes.size() < PageInput::TAKE_AT_MOST) watch_.seen_empty(now);
}

std::optional<Keystroke> WebKeys::poll() {
  if (!decoder_.has_key()) catch_up(input_.now());
  return decoder_.take();
}

Keystroke WebKeys::wait() {
  if (auto key = poll()) return *key;
  for (;;) {
    // The page wakes the program for the next key: what it brings came
    // while the program looked.
    const KeyTime look = input_.now();
    input_.wait(decoder_.deadline());
    catch_up(look);
    if (auto key = decoder_.take()) return *key;
  }
}

}  // namespace console::terminal
