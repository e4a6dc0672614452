// The screen pieces several screens share: new lines, the spacer row, the key wait and the busy pause.
#pragma once

#include "console/console.h"
#include "console/text_screen.h"

namespace handicapper {

// `count` new lines from the cursor.
void new_lines(console::TextScreen& screen, int count);

// A row that looks empty (a single blank in column 39) between entry blocks.
void spacer_line(console::TextScreen& screen);

// "PRESS ANY KEY TO CONTINUE" on the bottom row, one keystroke taken without
// echo, then a cleared screen with the cursor at row 5, column 1.
void press_any_key(console::Console& console);

// Shows the screen as it stands and lets `steps` counting steps go by; keys
// typed meanwhile stay queued for the next input.
void busy_pause(console::Console& console, long steps);

}  // namespace handicapper
