// Placeholder until the program flow lands.
#include "handicapper/program_flow.h"

#include "console/line_input.h"

namespace handicapper {

void run_program(console::Console& console) {
  console.screen.cls();
  console.screen.tab_to(25);
  console.screen.print_text(" A  HORSE RACING PROGRAM");
  console::wait_keys(console, 1);
}

}  // namespace handicapper
