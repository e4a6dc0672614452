// WatchingDisplay: a display that shows the screen nowhere but keeps every row it was given.
#pragma once

#include <string>
#include <string_view>

#include "console/display.h"
#include "console/text_screen.h"

namespace console::testing {

// For a test that asks what a run ever showed, not what it ends on: a screen
// a later one replaced is still searched.
class WatchingDisplay : public Display {
 public:
  void present(const TextScreen& screen) override {
    for (int row = 1; row <= SCREEN_ROWS; ++row) rows_ += screen.row_text(row) + "\n";
  }
  // Whether `text` stood on one row of any screen presented.
  bool ever_showed(std::string_view text) const { return rows_.find(text) != std::string::npos; }

 private:
  std::string rows_;
};

}  // namespace console::testing
