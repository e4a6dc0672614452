// SleepingPause: the program's counting pauses as real time on the terminal.
#pragma once

#include <chrono>

#include "console/pause.h"

namespace console::terminal {

// One counting step. The start-up pause of 2000 steps lasts 0.3 s, the pause
// after a rejected horse (1000 steps) 0.15 s: long enough to be seen.
inline constexpr std::chrono::microseconds PAUSE_STEP{150};

class SleepingPause : public Pause {
 public:
  // Sleeps (never spins) for `steps` steps; nothing for none or fewer.
  void count_steps(long steps) override;
};

}  // namespace console::terminal
