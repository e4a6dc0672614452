// format_number against a text derived independently from the C library's
// exact decimal printing of x87 long doubles, on random values of the whole
// range: singles, 64-bit significands, subnormals, neighbours of powers of
// ten and exact 17-digit ties. HANDICAP_DIFFERENTIAL_COUNT sets how many of
// each. Only where long double is the x87 format, the range of Extended.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "console/number_format.h"
#include "tests/support/differential_count.h"
#include "tests/x87_reference.h"

#if X87_REFERENCE

namespace console {
namespace {

using testing::differential_count;

// The decimal digits of |value| and the exponent of the first one, as printed
// by "%.*Le" with `precision` digits after the first.
struct Printed {
  std::string digits;
  int exponent = 0;
};

Printed printed(long double magnitude, int precision) {
  std::vector<char> buffer(static_cast<std::size_t>(precision) + 32);
  std::snprintf(buffer.data(), buffer.size(), "%.*Le", precision, magnitude);
  const char* text = buffer.data();
  const char* e = std::strchr(text, 'e');
  Printed result;
  result.digits.push_back(text[0]);
  result.digits.append(text + 2, e);  // past the point
  result.exponent = std::atoi(e + 1);
  return result;
}

// A precision at which "%.*Le" prints `magnitude` completely: with
// significand * 2^binary_exponent for an odd significand, a binary exponent
// of -n means n decimal places, and the first digit stands at 10^exponent10
// (or one place higher, when the short print rounded up to a power of ten).
int exact_precision(long double magnitude, int exponent10) {
  int binary_exponent = 0;
  const long double fraction = std::frexp(magnitude, &binary_exponent);
  const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  binary_exponent += std::countr_zero(significand) - 64;
  const int places = binary_exponent < 0 ? -binary_exponent : 0;
  return std::max(places + exponent10 + 1, 40);
}

// The expected display text, rounded here from a 41-digit print of the
// value, or from its complete expansion where 41 digits cannot settle the
// tie or the exponent before rounding.
std::string reference_text(long double value) {
  if (value == 0) return " 0 ";
  const long double magnitude = std::fabs(value);
  Printed exact = printed(magnitude, 40);
  const std::string tail = exact.digits.substr(16);
  const bool may_be_tie = tail == "5" + std::string(tail.size() - 1, '0');
  const bool may_be_rounded_up_to_a_power = exact.digits == "1" + std::string(exact.digits.size() - 1, '0');
  if (may_be_tie || may_be_rounded_up_to_a_power) exact = printed(magnitude, exact_precision(magnitude, exact.exponent));
  std::string digits = exact.digits.substr(0, 16);
  const std::string rest = exact.digits.substr(16);
  const std::size_t non_zero_after = rest.find_first_not_of('0', 1);
  const bool up = rest[0] > '5' || (rest[0] == '5' && non_zero_after != std::string::npos) ||
                  (rest[0] == '5' && (digits.back() - '0') % 2 == 1);
  if (up) {
    int i = 15;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[static_cast<std::size_t>(i)];
    }
  }
  const int exponent = exact.exponent;  // before rounding
  const bool carried = digits.size() == 17;
  std::string number;
  if (exponent >= -1 && exponent <= 15) {
    const std::size_t whole = static_cast<std::size_t>(exponent + 1 + (carried ? 1 : 0));
    std::string fraction = digits.substr(whole);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    number = digits.substr(0, whole) + (fraction.empty() ? "" : "." + fraction);
  } else {
    std::string later = digits.substr(1, 15);
    while (!later.empty() && later.back() == '0') later.pop_back();
    const int written = exponent + (carried ? 1 : 0);
    char field[16];
    std::snprintf(field, sizeof field, "E%c%03d", written < 0 ? '-' : '+', std::abs(written));
    number = digits.substr(0, 1) + (later.empty() ? "" : "." + later) + field;
  }
  return (value < 0 ? "-" : " ") + number + " ";
}

// Compares every value and reports the first few differences only.
void expect_same_texts(const std::vector<long double>& values) {
  int differences = 0;
  for (const long double value : values) {
    const std::string expected = reference_text(value);
    const std::string actual = format_number(x87::to_extended(value));
    if (actual != expected && ++differences <= 10) {
      char bits[64];
      std::snprintf(bits, sizeof bits, "%La", value);
      ADD_FAILURE() << bits << ": \"" << actual << "\" instead of \"" << expected << "\"";
    }
  }
  EXPECT_EQ(differences, 0) << "of " << values.size();
}

TEST(NumberFormatDifferential, RandomSingles) {
  std::mt19937_64 random(1);
  std::vector<long double> values;
  while (values.size() < static_cast<std::size_t>(differential_count())) {
    const auto bits = static_cast<std::uint32_t>(random());
    if (((bits >> 23) & 0xff) == 0xff) continue;  // infinities and NaNs
    float single;
    std::memcpy(&single, &bits, sizeof single);
    values.push_back(single);
  }
  expect_same_texts(values);
}

TEST(NumberFormatDifferential, RandomLongDoublesOverTheWholeRange) {
  std::mt19937_64 random(2);
  std::vector<long double> values;
  while (values.size() < static_cast<std::size_t>(differential_count())) {
    const std::uint64_t significand = random();
    auto sign_and_exponent = static_cast<std::uint16_t>(random());
    const int biased = sign_and_exponent & 0x7fff;
    if (biased == 0x7fff) continue;
    if (biased == 0) {
      values.push_back(x87::from_bits(significand >> (random() % 64) >> 1, sign_and_exponent));  // subnormal
    } else {
      values.push_back(x87::from_bits(significand | (std::uint64_t{1} << 63), sign_and_exponent));
    }
  }
  expect_same_texts(values);
}

// Where the carries and the change of form happen: a few steps either side
// of the powers of ten, and whole and half numbers whose 17th digit is a tie.
TEST(NumberFormatDifferential, NearPowersOfTenAndTies) {
  std::mt19937_64 random(3);
  std::vector<long double> values;
  const int count = differential_count();
  for (int i = 0; i < count / 2; ++i) {
    long double value = std::pow(10.0L, static_cast<int>(random() % 81) - 40);
    const int steps = static_cast<int>(random() % 9);
    const long double toward = random() % 2 == 0 ? 0.0L : 1e100L;
    for (int step = 0; step < steps; ++step) value = std::nextafter(value, toward);
    values.push_back(random() % 2 == 0 ? value : -value);
  }
  for (int i = 0; i < count / 2; ++i) {
    // 17-digit whole numbers and 16-digit numbers plus a half.
    const std::uint64_t whole = 10000000000000000 + random() % 90000000000000000;
    values.push_back(i % 2 == 0 ? static_cast<long double>(whole) : static_cast<long double>(whole / 10) + 0.5L);
  }
  expect_same_texts(values);
}

}  // namespace
}  // namespace console

#else
TEST(NumberFormatDifferential, NeedsTheX87LongDouble) { GTEST_SKIP() << "long double is not the x87 format here"; }
#endif
