// Reading a number: the syntax, the refused forms, where reading stops, and the rounding to single precision.
//
// The decimal and radix syntax, the refused forms that read as 0, where
// reading stops, and the rounding at its ties, its subnormals and its overflow
// edge.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>

#include "console/number_reader.h"

namespace console {
namespace {

struct Case {
  std::string_view text;
  Single value;
  std::size_t length;
  bool too_large = false;
};

void expect_readings(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    const NumberReading reading = read_number(c.text);
    // Bit for bit, so that a wrong last bit or a lost sign of zero shows.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(reading.value), std::bit_cast<std::uint32_t>(c.value))
        << reading.value << " instead of " << c.value;
    EXPECT_EQ(reading.length, c.length);
    EXPECT_EQ(reading.too_large, c.too_large);
  }
}

constexpr Single SMALLEST = std::numeric_limits<Single>::denorm_min();
constexpr Single LARGEST = std::numeric_limits<Single>::max();

TEST(NumberReader, DecimalForm) {
  expect_readings({
      {"1,000", 1, 1},
      {"12ABC", 12, 2},
      {".5", 0.5f, 2},
      {"5.", 5, 2},
      {"5.25", 5.25f, 4},
      {"+5", 5, 2},
      {"-2.5", -2.5f, 4},
      {"-0", -0.0f, 2},
      {"1.5E2", 150, 5},
      {"15d1", 150, 4},
      {"1e+2", 100, 4},
      {"1D-2", 0.01f, 4},
      {"2E-1", 0.2f, 4},
      {"1.5.5", 1.5f, 3},
      {"1E2.5", 100, 3},
      {"1E2E3", 100, 3},
      {"0E306", 0, 5},
      {"1E-50", 0, 5},  // underflow is no error
  });
}

// Refused shapes read as 0. A sign or point before the misfit is taken; a
// refused number is taken as far as its shape goes, an exponent letter and its
// sign included, so that the next item of the line starts after it.
TEST(NumberReader, RefusedFormsReadAsZero) {
  expect_readings({
      {"", 0, 0},
      {"$500", 0, 0},
      {"E5", 0, 0},
      {"-", 0, 1},
      {".", 0, 1},
      {"-.", 0, 2},
      {".E5", 0, 1},
      {"1E", 0, 2},
      {"10D", 0, 3},
      {"1Ex", 0, 2},
      {"1E+", 0, 3},
      {"1E,2", 0, 2},
      {"1E-,2", 0, 3},
      {"123456789012345678", 123456789012345678.0f, 18},
      {"1234567890123456789", 0, 19},
      {"0000000000000000001", 0, 19},  // leading zeros count
      {".000000000000000001", 1e-18f, 19},
      {"1.000000000000000000", 0, 20},
      {"1234567890123456789E-5", 0, 22},
      {"1E306", 0, 5, true},
      {"-1E306", 0, 6, true},
      {"1E307", 0, 5},
      {"1E400", 0, 5},
      {"1E99999999999999999999", 0, 22},
      {"10E305", 0, 6, true},  // X - F, not X, is held to 306
      {"0.1E307", 0, 7, true},
      {"1E-306", 0, 6},
      {"1000E-309", 0, 9},
  });
}

TEST(NumberReader, RadixForms) {
  expect_readings({
      {"&H10", 16, 4},
      {"&h1f", 31, 4},
      {"&HfF,2", 255, 4},
      {"&10", 8, 3},
      {"&O10", 8, 4},
      {"&q17", 15, 4},
      {"&B101", 5, 5},
      {"&B102", 2, 4},
      {"&HFFFF", -1, 6},
      {"&H7FFF", 32767, 6},
      {"&H8000", -32768, 6},
      {"&177777", -1, 7},
      {"&H10000", 0, 7},
      {"&200000", 0, 7},
      {"&H0000000010", 16, 12},
      {"-&H10", 0, 1},  // no sign before the ampersand
      {"&", 0, 1},
      {"&H", 0, 2},
      {"&HG", 0, 2},
      {"&8", 0, 1},
  });
}

TEST(NumberReader, RoundsToNearestSingleTiesToEven) {
  expect_readings({
      {"16777216", 16777216, 8},
      {"16777217", 16777216, 8},  // tie, the even neighbour is below
      {"16777219", 16777220, 8},  // tie, the even neighbour is above
      {"16777217.000000001", 16777218, 18},
      {"1.6777217E7", 16777216, 11},
      {"0.1", 0.1f, 3},
      {"3.4028235E38", LARGEST, 12},
      {"3.40282356779733661E38", LARGEST, 22},  // just below FLT_MAX + half an ulp
      {"3.40282356779733662E38", 0, 22, true},  // just above it
      {"3.4028236E38", 0, 12, true},
      {"1.17549435E-38", std::numeric_limits<Single>::min(), 14},
      {"1.1754942E-38", 1.1754942e-38f, 13},  // the largest subnormal's neighbourhood
      {"1E-45", SMALLEST, 5},
      {"1.4E-45", SMALLEST, 7},
      {"7.00649232162408535E-46", 0, 23},  // just below half the smallest subnormal
      {"7.00649232162408536E-46", SMALLEST, 23},
      {"2.10194769648722560E-45", SMALLEST, 23},  // 1.5 subnormal steps, from below
      {"2.10194769648722561E-45", 2 * SMALLEST, 23},
      {"-2.8E-45", -2 * SMALLEST, 8},
  });
}

}  // namespace
}  // namespace console
