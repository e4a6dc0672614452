// broken_screen_rule: the rules every screen the program draws must keep, for the fuzz targets.
//
// The cursor on the grid, row 25 blank, and only codes 32-126 and 205 in any
// cell. Built without coverage instrumentation, since it runs before every
// keystroke and its own branches tell the fuzzer nothing.
#pragma once

#include "console/text_screen.h"

namespace fuzz {

// The first rule `screen` breaks, or nullptr when it keeps them all.
const char* broken_screen_rule(const console::TextScreen& screen);

}  // namespace fuzz
