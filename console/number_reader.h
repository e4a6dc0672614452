// read_number: one number read from the front of a text, and how many characters it took.
//
// The decimal form with its E or D exponent, the &H, &O, &Q and &B radix
// forms, and the conversion to single precision.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/extended.h"

namespace console {

struct NumberReading {
  Single value = 0;         // the number, correctly rounded to single precision
  bool too_large = false;   // beyond the single range; value is then 0
  std::size_t length = 0;   // characters taken from the front of the text
};

// Reads the longest number at the very start of `text` (no blanks skipped).
// Text that forms no number, or a number the syntax refuses (more than 18
// mantissa digits, an exponent letter without digits, a scale beyond 10^+-306,
// a radix value above 65535), reads as 0.
// A refused number is still taken as far as its shape goes: every mantissa
// digit and the point, the exponent letter with its sign and every exponent
// digit ("1E,2" takes "1E"); the ampersand, the radix letter and every digit
// of the radix. Without any mantissa digit only a sign and a point are taken.
NumberReading read_number(std::string_view text);

}  // namespace console
