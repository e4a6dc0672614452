// The program's number types: the 64-bit-significand working format and the
// single-precision storage format, and the one way from the first to the second.
#pragma once

#include <limits>

namespace console {

// Every expression is worked out with a 64-bit significand, as on the x87.
using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64 &&
                  std::numeric_limits<Extended>::max_exponent == 16384,
              "handicap needs long double to be the x87 80-bit extended format "
              "(64-bit significand); build it on x86-64 with g++ or clang");

static_assert(std::numeric_limits<float>::is_iec559,
              "handicap stores its numbers as IEEE 754 single precision");

// Every stored number of the program.
using Single = float;

// Rounds `value` to single precision (nearest, ties to even) for storing.
// A NaN is an invalid operation (error 5) and a value beyond the single range,
// infinities included, an overflow (error 6); both end the program through
// error_stop with `location`. Underflow and inexact results pass silently.
Single store_single(Extended value, int location);

// `dividend` / `divisor` in the working format; a zero divisor is error 11.
Extended divide(Extended dividend, Extended divisor, int location);

}  // namespace console
