// The page's bytes as keystrokes, waiting by yielding to the browser.
#include "console/terminal/web/web_keys.h"

namespace console::terminal {

void WebKeys::catch_up() {
  const KeyTime now = input_.now();
  const std::string bytes = input_.take();
  // Only a look that found nothing is silence.
  if (bytes.empty()) {
    decoder_.expire(now);
  } else {
    decoder_.feed(bytes, now);
  }
}

std::optional<Keystroke> WebKeys::poll() {
  if (!decoder_.has_key()) catch_up();
  return decoder_.take();
}

Keystroke WebKeys::wait() {
  for (;;) {
    if (auto key = poll()) return *key;
    input_.wait(decoder_.deadline());
  }
}

}  // namespace console::terminal
