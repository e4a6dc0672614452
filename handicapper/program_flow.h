// The course of a run: title, introduction, race header and the race loop.
#pragma once

#include "console/console.h"

namespace handicapper {

void run_program(console::Console& console);

}  // namespace handicapper
