// Storing working values into single precision, and the division check.
#include "console/extended.h"

#include <cmath>

#include "console/run_time_error.h"

namespace console {

Single store_single(Extended value, int location) {
  if (std::isnan(value)) {
    error_stop(ErrorNumber::invalid_operation, location);
  }
  // The conversion rounds once, straight from 64 bits to 24, in the default
  // round-to-nearest-even mode; anything that lands on infinity did not fit.
  const auto stored = static_cast<Single>(value);
  if (std::isinf(stored)) {
    error_stop(ErrorNumber::overflow, location);
  }
  return stored;
}

Extended divide(Extended dividend, Extended divisor, int location) {
  if (divisor == 0) {
    error_stop(ErrorNumber::division_by_zero, location);
  }
  return dividend / divisor;
}

}  // namespace console
