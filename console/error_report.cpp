// Writing a run-time error's report with the number display format.
#include "console/error_report.h"

#include "console/number_format.h"

namespace console {

void write_error_report(TextScreen& screen, const RunTimeError& error) {
  screen.set_color(7, 0);
  screen.new_line();
  screen.print_text("Error");
  print_number(screen, static_cast<int>(error.number()));
  screen.print_text(" at pgm-ctr:");
  print_number(screen, error.location());
}

}  // namespace console
