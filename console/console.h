// Console: the text screen, where keystrokes come from and the outside hooks, as one object.
//
// main makes it and the program passes it by reference.
#pragma once

#include "console/display.h"
#include "console/keyboard.h"
#include "console/pause.h"
#include "console/text_screen.h"

namespace console {

struct Console {
  Console(KeystrokeSource& keys_, Display& display_, Pause& pause_)
      : keys(keys_), display(display_), pause(pause_) {}

  // Shows the screen as it stands.
  void present() { display.present(screen); }
  // The next keystroke in the order typed. Keys typed while the program is
  // busy wait in the source's backlog (the terminal's input, the rest of a
  // script); when none is waiting the screen is shown first, so that the
  // user sees what the program waits on.
  Keystroke take_key() {
    if (const auto typed = keys.poll()) return *typed;
    present();
    return keys.wait();
  }

  TextScreen screen;
  KeystrokeSource& keys;
  Display& display;
  Pause& pause;
};

}  // namespace console
