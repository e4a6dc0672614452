// Placeholder until the exact formatter lands.
#include "console/number_format.h"

#include <cmath>
#include <cstdio>

#include "console/run_time_error.h"
#include "console/text_screen.h"

namespace console {

std::string format_number(Extended value) {
  if (!std::isfinite(value)) return {};
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s%.16Lg ", value < 0 ? "-" : " ", std::fabs(value));
  return buffer;
}

void print_number(TextScreen& screen, Extended value) {
  const std::string text = format_number(value);
  if (text.empty()) error_stop(ErrorNumber::overflow, error_site::print_number);
  screen.print_text(text);
}

}  // namespace console
