// The counting pause as a sleep.
#include "console/terminal/sleeping_pause.h"

#include <thread>

namespace console::terminal {

void SleepingPause::count_steps(long steps) {
  // sleep_for goes on sleeping after a signal until the whole time is over.
  if (steps > 0) std::this_thread::sleep_for(PAUSE_STEP * steps);
}

}  // namespace console::terminal
