// read_number against the C library's strtof on random decimal texts of the
// number syntax: the same single bit for bit, and too_large exactly where
// strtof overflows. HANDICAP_DIFFERENTIAL_COUNT sets how many of each kind.
#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "console/number_reader.h"
#include "tests/support/differential_count.h"

namespace console {
namespace {

using testing::differential_count;

char exponent_letter(std::mt19937_64& random) { return "EeDd"[random() % 4]; }

// Up to 18 digits with or without a point, a sign or none, and an exponent
// that puts the value anywhere from below the subnormals to beyond the
// largest single.
std::string random_text(std::mt19937_64& random) {
  std::string text;
  const int sign = static_cast<int>(random() % 3);
  if (sign == 1) text += '+';
  if (sign == 2) text += '-';
  const int digits = 1 + static_cast<int>(random() % 18);
  const int leading_zeros = random() % 4 == 0 ? static_cast<int>(random() % static_cast<unsigned>(digits)) : 0;
  const int point = random() % 3 == 0 ? -1 : static_cast<int>(random() % static_cast<unsigned>(digits + 1));
  for (int i = 0; i < digits; ++i) {
    if (i == point) text += '.';
    text += static_cast<char>('0' + (i < leading_zeros ? 0 : random() % 10));
  }
  if (point == digits) text += '.';
  const int after_point = point < 0 ? 0 : digits - point;
  const int magnitude = static_cast<int>(random() % 92) - 50;  // of the value, roughly
  const int exponent = magnitude - (digits - 1) + after_point;
  if (exponent != 0 || random() % 4 == 0) {
    text += exponent_letter(random);
    if (exponent < 0) {
      text += '-';
    } else if (random() % 2 == 0) {
      text += '+';
    }
    text += std::to_string(std::abs(exponent));
  }
  return text;
}

// A decimal of 6 to 18 digits near the midpoint between a random single and
// the next one up: the cases where only an exact conversion rounds right.
std::string near_midpoint_text(std::mt19937_64& random) {
  std::uint32_t bits = static_cast<std::uint32_t>(random()) & 0x7fffffff;
  if (bits >= 0x7f800000) bits = 0x7f7fffff;  // the largest single, whose next is 2^128
  const float single = std::bit_cast<float>(bits);
  // Exact in any long double: the sum needs 25 bits.
  const long double next = bits == 0x7f7fffff ? 0x1p128L : std::bit_cast<float>(bits + 1);
  const long double midpoint = (static_cast<long double>(single) + next) / 2;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*Le", 5 + static_cast<int>(random() % 13), midpoint);
  std::string text = buffer;
  text[text.find('e')] = exponent_letter(random);
  return random() % 2 == 0 ? text : "-" + text;
}

void expect_same_as_strtof(const std::vector<std::string>& texts) {
  int differences = 0;
  int overflows = 0;
  for (const std::string& text : texts) {
    std::string for_strtof = text;
    for (char& c : for_strtof) {
      if (c == 'D' || c == 'd') c = 'E';
    }
    errno = 0;
    char* end = nullptr;
    const float expected = std::strtof(for_strtof.c_str(), &end);
    const bool overflow = std::isinf(expected) && errno == ERANGE;
    overflows += overflow ? 1 : 0;
    const NumberReading reading = read_number(text);
    const bool same = reading.length == text.size() && reading.too_large == overflow &&
                      (overflow ? reading.value == 0
                                : std::bit_cast<std::uint32_t>(reading.value) == std::bit_cast<std::uint32_t>(expected));
    if (!same && ++differences <= 10) {
      ADD_FAILURE() << text << ": " << reading.value << (reading.too_large ? " too large" : "") << " length "
                    << reading.length << " instead of " << expected;
    }
  }
  EXPECT_EQ(differences, 0) << "of " << texts.size();
  if (texts.size() >= 10000) {
    // Both sides of the overflow edge were met.
    EXPECT_GT(overflows, 0);
    EXPECT_LT(overflows, static_cast<int>(texts.size()));
  }
}

TEST(NumberReaderDifferential, RandomDecimalTexts) {
  std::mt19937_64 random(4);
  std::vector<std::string> texts(static_cast<std::size_t>(differential_count()));
  for (std::string& text : texts) text = random_text(random);
  expect_same_as_strtof(texts);
}

TEST(NumberReaderDifferential, TextsNearMidpointsBetweenSingles) {
  std::mt19937_64 random(5);
  std::vector<std::string> texts(static_cast<std::size_t>(differential_count()));
  for (std::string& text : texts) text = near_midpoint_text(random);
  expect_same_as_strtof(texts);
}

}  // namespace
}  // namespace console
