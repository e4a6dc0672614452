// The keyboard queue.
#include "console/keyboard.h"

#include "console/display.h"

namespace console {

// Returns a key already typed at once; the screen is shown only before a wait.
Keystroke Keyboard::take(const TextScreen& screen, Display& display) {
  if (const auto typed = source_.poll()) return *typed;
  display.present(screen);
  return source_.wait();
}

}  // namespace console
