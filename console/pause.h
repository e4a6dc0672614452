// Pause: the passing of the program's counting pauses, which the console leaves to its surroundings.
#pragma once

namespace console {

class Pause {
 public:
  virtual ~Pause() = default;
  // Lets the time of `steps` counting steps go by, doing nothing else.
  virtual void count_steps(long steps) = 0;
};

}  // namespace console
