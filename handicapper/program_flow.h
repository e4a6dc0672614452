// The course of a run: run_program, from the title screen to the last race.
#pragma once

#include "console/console.h"
#include "console/text_screen.h"

namespace handicapper {

// Counting steps of the pause after the title screen.
inline constexpr long STARTUP_PAUSE_STEPS = 2000;

// The whole run, from the title screen to the answer "N" to the another-race
// question. A run-time error leaves it as console::RunTimeError.
void run_program(console::Console& console);

// The title screen as drawn, before its key wait moves it up one row.
void draw_title(console::TextScreen& screen);

}  // namespace handicapper
