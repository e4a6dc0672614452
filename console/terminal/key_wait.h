// InputWatch: what every back end's key source knows of its input between looks, and so whether the bytes a look
// finds had waited unread.
//
// A person types no second key within ESC_TIMEOUT of an Esc. So bytes that a
// look finds, when it began less than that after the input was last seen
// empty, came in one burst, as the bytes of one key do; found by a look that
// began later (after a pause, a long frame, a stop), they may be keys typed
// apart that waited side by side.
#pragma once

#include <optional>

#include "console/terminal/key_decoder.h"

namespace console::terminal {

class InputWatch {
 public:
  // The input held nothing at `now`: a look found nothing there, or a read
  // took all it held.
  void seen_empty(KeyTime now) { seen_empty_ = now; }
  // The program could not look for a while (it was stopped): whatever the
  // input holds now waited.
  void lost_sight() { seen_empty_.reset(); }
  // How the bytes found by a look that began at `look` reached the program.
  Arrival arrival(KeyTime look) const {
    return seen_empty_ && look - *seen_empty_ < ESC_TIMEOUT ? Arrival::watched : Arrival::waited;
  }

 private:
  std::optional<KeyTime> seen_empty_;  // none before the first look
};

}  // namespace console::terminal
