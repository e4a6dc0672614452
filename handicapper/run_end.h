// How a run ends: run_to_end, the whole run on a console up to its last frame, and what ended it.
#pragma once

#include <optional>

#include "console/console.h"
#include "console/run_time_error.h"

namespace handicapper {

struct RunEnd {
  enum class Way {
    normal,          // the answer "N" to the another-race question
    run_time_error,  // its report is on the screen
    input_ended,     // no keystroke could ever come again
  };
  Way way = Way::normal;
  std::optional<console::RunTimeError> error;  // with run_time_error
};

// Runs the program on `console`, writes the report of a run-time error, and
// shows the last frame: the screen as the program left it, the cursor where
// it stopped. Whatever else the display throws passes on.
RunEnd run_to_end(console::Console& console);

}  // namespace handicapper
