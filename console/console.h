// Console: the text screen, the keyboard queue and the outside hooks, as one object.
//
// main makes it and the program passes it by reference.
#pragma once

#include "console/display.h"
#include "console/keyboard.h"
#include "console/text_screen.h"

namespace console {

struct Console {
  Console(KeystrokeSource& source, Display& display_, Pause& pause_)
      : keyboard(source), display(display_), pause(pause_) {}

  // Shows the screen as it stands.
  void present() { display.present(screen); }
  // The next keystroke, showing the screen first when the program must wait.
  Keystroke take_key() { return keyboard.take(screen, display); }

  TextScreen screen;
  Keyboard keyboard;
  Display& display;
  Pause& pause;
};

}  // namespace console
