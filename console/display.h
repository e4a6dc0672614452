// Display and Pause: what the console needs from outside the grid.
//
// A place to show the screen, and the passing of a pause.
#pragma once

namespace console {

class TextScreen;

class Display {
 public:
  virtual ~Display() = default;
  // Makes what the user sees match `screen` now.
  virtual void present(const TextScreen& screen) = 0;
};

class Pause {
 public:
  virtual ~Pause() = default;
  // Lets the time of `steps` counting steps go by, doing nothing else.
  virtual void count_steps(long steps) = 0;
};

}  // namespace console
