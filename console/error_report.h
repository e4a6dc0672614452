// The report a run-time error leaves on the screen: write_error_report.
#pragma once

#include "console/run_time_error.h"
#include "console/text_screen.h"

namespace console {

// Writes "Error", the number, " at pgm-ctr:" and the location on `screen`,
// in light grey on black, after a new line and with none after it.
void write_error_report(TextScreen& screen, const RunTimeError& error);

}  // namespace console
