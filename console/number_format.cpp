// The display text of a number and its place on the screen.
//
// The exact value is rounded to 16 significant digits and written in the
// fixed or the exponent form.
#include "console/number_format.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "console/exact_ratio.h"
#include "console/run_time_error.h"
#include "console/text_screen.h"

namespace console {
namespace {

constexpr std::uint64_t power_of_ten(int exponent) {
  std::uint64_t power = 1;
  while (exponent-- > 0) power *= 10;
  return power;
}

constexpr std::uint64_t DIGITS_CARRIED = power_of_ten(NUMBER_DIGITS);  // 10^16

// A finite magnitude other than 0 as significand * 2^exponent.
struct Binary {
  std::uint64_t significand = 0;  // top bit set
  int exponent = 0;
};

// A subnormal's significand is shifted up, so that every value has 64 digits.
Binary binary_of(Extended value) {
  const int shift = std::countl_zero(value.significand());
  return {value.significand() << shift, value.exponent() - shift};
}

// The value as digits * 10^(exponent - 15), rounded to nearest with ties to
// even; `exponent` is the decimal exponent before rounding, and `digits` is
// 10^16 when the rounding carried.
struct Decimal {
  std::uint64_t digits = 0;
  int exponent = 0;
};

Decimal decimal_of(Binary binary) {
  // With a = significand * 2^e and the significand in [2^63, 2^64),
  // floor((e + 63) * log10 2) is the decimal exponent or one below it, so the
  // scaled value below has 16 or 17 digits. Over the whole range of Extended the
  // product is never within 1e-5 of a whole number, far beyond double's error.
  constexpr double LOG10_2 = 0.30102999566398119521;
  const int exponent = static_cast<int>(std::floor((binary.exponent + 63) * LOG10_2));
  // a * 10^scale = significand * 5^scale * 2^(e + scale), exactly.
  const int scale = NUMBER_DIGITS - 1 - exponent;
  const ExactRatio ratio(binary.significand, scale, binary.exponent + scale);
  // An estimate one low leaves one digit too many, dropped into the rounding.
  const RoundedQuotient digits = ratio.rounded_quotient(DIGITS_CARRIED, 10);
  return {digits.value, exponent + (digits.digit_dropped ? 1 : 0)};
}

std::string without_trailing_zeros(std::string digits) {
  digits.erase(digits.find_last_not_of('0') + 1);
  return digits;
}

// From 0.1 up to just under 10^16: the point after the units digit, none
// when only zeros would follow it; a carry gives one digit more in front.
std::string fixed_form(const Decimal& decimal) {
  const std::string digits = std::to_string(decimal.digits);
  const std::size_t after_point = static_cast<std::size_t>(NUMBER_DIGITS - 1 - decimal.exponent);
  const std::size_t before_point = digits.size() - after_point;
  const std::string fraction = without_trailing_zeros(digits.substr(before_point));
  std::string text = digits.substr(0, before_point);
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

// One digit, the point and the rest up to the last digit that is not 0, then
// the exponent with at least three digits (more only for working values
// beyond the single range, which the program itself never prints).
std::string exponent_form(const Decimal& decimal) {
  const bool carried = decimal.digits == DIGITS_CARRIED;
  const int exponent = decimal.exponent + (carried ? 1 : 0);
  const std::string digits = std::to_string(decimal.digits);
  std::string text(1, digits[0]);
  const std::string rest = without_trailing_zeros(digits.substr(1));
  if (!rest.empty()) text += "." + rest;
  std::string magnitude = std::to_string(exponent < 0 ? -exponent : exponent);
  if (magnitude.size() < 3) magnitude.insert(0, 3 - magnitude.size(), '0');
  return text + (exponent < 0 ? "E-" : "E+") + magnitude;
}

}  // namespace

std::string format_number(Extended value) {
  if (!value.is_finite()) return {};
  if (value.is_zero()) return " 0 ";
  const char sign = value.negative() ? '-' : ' ';
  const Decimal decimal = decimal_of(binary_of(value));
  const bool fixed = decimal.exponent >= -1 && decimal.exponent <= NUMBER_DIGITS - 1;
  return sign + (fixed ? fixed_form(decimal) : exponent_form(decimal)) + ' ';
}

void print_number(TextScreen& screen, Extended value) {
  const std::string text = format_number(value);
  if (text.empty()) error_stop(ErrorNumber::overflow, error_location::PRINT_NUMBER);
  screen.print_text(text);
}

}  // namespace console
