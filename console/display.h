// Display: the place outside the grid where the console shows its screen.
#pragma once

namespace console {

class TextScreen;

class Display {
 public:
  virtual ~Display() = default;
  // Makes what the user sees match `screen` now.
  virtual void present(const TextScreen& screen) = 0;
};

}  // namespace console
