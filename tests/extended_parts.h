// An Extended written as its parts, for the tables of the tests and their
// failure messages: "+0xAAAAAAAAAAAAAAABp-65", "-0", "+inf", "NaN".
#pragma once

#include <cstdio>
#include <string>

#include "console/extended.h"

namespace console {

inline std::string parts_text(Extended value) {
  if (value.is_nan()) return "NaN";
  const char* sign = value.negative() ? "-" : "+";
  if (value.is_infinite()) return std::string(sign) + "inf";
  if (value.is_zero()) return std::string(sign) + "0";
  char text[48];
  std::snprintf(text, sizeof text, "%s0x%016llXp%d", sign, static_cast<unsigned long long>(value.significand()),
                value.exponent());
  return text;
}

}  // namespace console
