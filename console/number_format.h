// The one display format for numbers: up to 16 significant digits of the exact
// value, a sign position in front and a blank behind.
#pragma once

#include <string>

#include "console/extended.h"

namespace console {

class TextScreen;

inline constexpr int NUMBER_DIGITS = 16;

// The displayed text of a finite value, sign character and trailing blank
// included. Values from 0.1 up to just under 10^16 take the fixed form, all
// others the exponent form; the form follows the exponent before rounding:
//   0                 -> " 0 "        Extended{-1} / 2        -> "-.5 "
//   12.5              -> " 12.5 "     Extended{5} / 100       -> " 5E-002 "
//   0.1f              -> " .1000000014901161 "
//   Extended{1e16}    -> " 1E+016 "   Extended{1e16} - 0.5    -> " 10000000000000000 "
// The exponent has three digits, more only for working values beyond the
// single range (" 1.189731495357232E+4932 " for the largest). An infinite or
// NaN value has no text: the result is empty.
std::string format_number(Extended value);

// Writes format_number(value) at the cursor, placed as print_text places a
// text. An infinite or NaN value writes nothing and is run-time error 6.
void print_number(TextScreen& screen, Extended value);

}  // namespace console
