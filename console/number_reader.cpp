// Reading one number: the decimal and radix forms, and the exact, correctly rounded conversion.
#include "console/number_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "console/big_integer.h"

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

struct Rounded {
  std::uint32_t bits = 0;  // of the magnitude
  bool too_large = false;
};

// mantissa * 10^scale rounded to the nearest single, ties to even.
Rounded to_single(std::uint64_t mantissa, int scale) {
  if (mantissa == 0) return {};
  BigInteger numerator(mantissa);
  BigInteger denominator(1);
  if (scale >= 0) {
    numerator.multiply(BigInteger::power_of_five(scale));
    numerator.shift_left(scale);
  } else {
    denominator = BigInteger::power_of_five(-scale);
    denominator.shift_left(-scale);
  }
  // The value lies in (2^(top - 1), 2^(top + 1)); dividing by 2^(top - 24)
  // leaves 24 or 25 bits, or fewer where the subnormals' fixed scale takes over.
  const int top = numerator.bit_length() - denominator.bit_length();
  int binary_exponent = std::max(top - SINGLE_SIGNIFICAND_BITS, SINGLE_LOWEST_PLACE);
  if (binary_exponent >= 0) {
    denominator.shift_left(binary_exponent);
  } else {
    numerator.shift_left(-binary_exponent);
  }
  SmallQuotient scaled = small_quotient(numerator, denominator);
  constexpr std::uint64_t FULL = std::uint64_t{1} << SINGLE_SIGNIFICAND_BITS;
  if (scaled.quotient >= FULL) {
    scaled.remainder = remainder_after_dropping(scaled.quotient & 1, 2, scaled.remainder);
    scaled.quotient >>= 1;
    ++binary_exponent;
  }
  std::uint64_t significand = scaled.quotient + (rounds_up(scaled.quotient, scaled.remainder) ? 1 : 0);
  if (significand == FULL) {
    significand >>= 1;
    ++binary_exponent;
  }
  if (binary_exponent > SINGLE_HIGHEST_PLACE) return {0, true};
  // A significand below 2^23 is a subnormal, whose biased exponent is 0; the
  // hidden bit of a normal one adds the 1 that its biased exponent needs.
  const std::uint64_t biased = static_cast<std::uint64_t>(binary_exponent - SINGLE_LOWEST_PLACE);
  return {static_cast<std::uint32_t>((biased << (SINGLE_SIGNIFICAND_BITS - 1)) + significand), false};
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

  bool negative = false;
  if (here() == '+' || here() == '-') {
    negative = here() == '-';
    ++at;
  }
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
    bool exponent_negative = false;
    if (here() == '+' || here() == '-') {
      exponent_negative = here() == '-';
      ++at;
    }
    exponent_refused = !is_digit(here());
    // Past a few digits more only decide the sign of the overshoot.
    for (; is_digit(here()); ++at) exponent = std::min(exponent * 10 + (here() - '0'), 100000);
    if (exponent_negative) exponent = -exponent;
  }
  const int scale = exponent - after_point;
  if (digits > MAX_MANTISSA_DIGITS || exponent_refused || scale < -MAX_SCALE || scale > MAX_SCALE) {
    return {0, false, at};
  }
  const Rounded rounded = to_single(mantissa, scale);
  if (rounded.too_large) return {0, true, at};
  const std::uint32_t sign = negative ? 0x80000000u : 0;
  return {std::bit_cast<Single>(rounded.bits | sign), false, at};
}

}  // namespace

NumberReading read_number(std::string_view text) {
  if (!text.empty() && text[0] == '&') return radix_number(text);
  return decimal_number(text);
}

}  // namespace console
