// Reading one number: the decimal and radix forms, and the exact, correctly rounded conversion.
#include "console/number_reader.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "console/exact_ratio.h"
#include "console/extended.h"

namespace console {
namespace {

constexpr int MAX_MANTISSA_DIGITS = 18;
constexpr int MAX_SCALE = 306;  // |X - F| beyond this reads as 0
constexpr std::uint32_t MAX_RADIX_VALUE = 65535;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The value of c as a digit of `radix`, or -1.
int digit_value(char c, int radix) {
  int value = -1;
  if (is_digit(c)) {
    value = c - '0';
  } else if (c >= 'A' && c <= 'F') {
    value = c - 'A' + 10;
  } else if (c >= 'a' && c <= 'f') {
    value = c - 'a' + 10;
  }
  return value < radix ? value : -1;
}

// ±mantissa * 10^scale rounded to the nearest single, ties to even; none
// beyond the single range.
std::optional<Single> to_single(bool negative, std::uint64_t mantissa, int scale) {
  if (mantissa == 0) return single_from_parts(negative, 0, SINGLE_LOWEST_PLACE);
  ExactRatio ratio(mantissa, scale, scale);
  // Dividing by 2^(magnitude - 24) leaves 24 or 25 bits, or fewer where the subnormals' fixed scale takes over.
  int binary_exponent = std::max(ratio.magnitude() - SINGLE_SIGNIFICAND_BITS, SINGLE_LOWEST_PLACE);
  ratio.scale_by_two(-binary_exponent);
  const RoundedQuotient significand = ratio.rounded_quotient(std::uint64_t{1} << SINGLE_SIGNIFICAND_BITS, 2);
  if (significand.digit_dropped) ++binary_exponent;
  return single_from_parts(negative, significand.value, binary_exponent);
}

NumberReading radix_number(std::string_view text) {
  std::size_t length = 1;  // the ampersand
  int radix = 8;
  if (length < text.size()) {
    switch (text[length]) {
      case 'H': case 'h': radix = 16; ++length; break;
      case 'O': case 'o': case 'Q': case 'q': radix = 8; ++length; break;
      case 'B': case 'b': radix = 2; ++length; break;
      default: break;  // octal, and this is already its first digit
    }
  }
  const std::size_t first_digit = length;
  std::uint32_t value = 0;
  bool above_limit = false;
  while (length < text.size()) {
    const int digit = digit_value(text[length], radix);
    if (digit < 0) break;
    // Once above the limit the value is lost; the digits are still taken.
    if (!above_limit) value = value * static_cast<std::uint32_t>(radix) + static_cast<std::uint32_t>(digit);
    above_limit = above_limit || value > MAX_RADIX_VALUE;
    ++length;
  }
  if (length == first_digit || above_limit) return {0, false, length};
  // The 16 bits are a two's-complement number.
  const int as_signed = value > 0x7fff ? static_cast<int>(value) - 0x10000 : static_cast<int>(value);
  return {static_cast<Single>(as_signed), false, length};
}

NumberReading decimal_number(std::string_view text) {
  std::size_t at = 0;
  auto here = [&text, &at] { return at < text.size() ? text[at] : '\0'; };
  // A sign of the number or of its exponent: whether it is a minus.
  auto take_sign = [&here, &at] {
    const bool minus = here() == '-';
    if (minus || here() == '+') ++at;
    return minus;
  };

  const bool negative = take_sign();
  std::uint64_t mantissa = 0;
  int digits = 0;
  int after_point = 0;
  bool point = false;
  for (;; ++at) {
    if (is_digit(here())) {
      if (digits < MAX_MANTISSA_DIGITS) mantissa = mantissa * 10 + static_cast<std::uint64_t>(here() - '0');
      ++digits;
      if (point) ++after_point;
    } else if (here() == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // A sign or a point alone is taken, but no exponent after it.
  if (digits == 0) return {0, false, at};

  int exponent = 0;
  bool exponent_refused = false;
  const char letter = here();
  if (letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd') {
    ++at;
    const bool exponent_negative = take_sign();
    exponent_refused = !is_digit(here());
    // Past a few digits more only decide the sign of the overshoot.
    for (; is_digit(here()); ++at) exponent = std::min(exponent * 10 + (here() - '0'), 100000);
    if (exponent_negative) exponent = -exponent;
  }
  const int scale = exponent - after_point;
  if (digits > MAX_MANTISSA_DIGITS || exponent_refused || scale < -MAX_SCALE || scale > MAX_SCALE) {
    return {0, false, at};
  }
  const std::optional<Single> value = to_single(negative, mantissa, scale);
  if (!value) return {0, true, at};
  return {*value, false, at};
}

}  // namespace

NumberReading read_number(std::string_view text) {
  if (!text.empty() && text[0] == '&') return radix_number(text);
  return decimal_number(text);
}

}  // namespace console
