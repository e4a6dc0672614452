// Raising a run-time error and writing its report.
#include "console/run_time_error.h"

#include "console/number_format.h"
#include "console/text_screen.h"

namespace console {

void error_stop(ErrorNumber number, int location) { throw RunTimeError(number, location); }

void write_error_report(TextScreen& screen, const RunTimeError& error) {
  screen.set_color(7, 0);
  screen.new_line();
  screen.print_text("Error");
  print_number(screen, static_cast<int>(error.number()));
  screen.print_text(" at pgm-ctr:");
  print_number(screen, error.location());
}

}  // namespace console
