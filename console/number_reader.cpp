// Placeholder until the exact reader lands.
#include "console/number_reader.h"

#include <cstdlib>
#include <string>

namespace console {

NumberReading read_number(std::string_view text) {
  std::string copy(text);
  char* end = nullptr;
  const float value = std::strtof(copy.c_str(), &end);
  return {value, false, static_cast<std::size_t>(end - copy.c_str())};
}

}  // namespace console
