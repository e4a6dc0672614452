// The working format's own contract, from the header's examples to the store into single precision.
//
// The header's examples, exact construction, the one rounding with its ties,
// the special values, the comparisons, floor, and the store into single
// precision with its errors.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "console/extended.h"
#include "console/run_time_error.h"
#include "tests/extended_parts.h"
#include "tests/stored_single.h"
#include "tests/support/run_time_errors.h"

namespace console {
namespace {

// The top bit of the 64-bit significand, which a normal value has set: 1 is TOP times 2^-63. With
// exponent 16256 it makes 2^16319, half the step between neighbours at the top of the range.
constexpr std::uint64_t TOP = std::uint64_t{1} << 63;
// Every significand bit set, an odd significand. With exponent -1 it is 2^63 - 0.5, and with
// exponent -64 it is 1 - 2^-64, the largest value below 1.
constexpr std::uint64_t ALL = ~std::uint64_t{0};

const Extended LARGEST = Extended::largest();
const Extended SMALLEST = Extended::smallest();
// Shares the exponent -16445 with SMALLEST, which has significand 1 where this has TOP.
// SMALLEST_NORMAL - SMALLEST is therefore the largest subnormal.
const Extended SMALLEST_NORMAL = Extended::smallest_normal();
const Extended INFINITE = Extended::infinity();
const Extended NOT_A_NUMBER = Extended::nan();

// A row's value converts implicitly to Extended, so a bare 100u or -0.0f in a table goes through
// the conversion from its own type. The texts are held as plain pointers, so whatever they point
// to must outlive the check.
struct Case {
  const char* label;
  Extended value;
  const char* parts;  // as parts_text writes them
};

// Compares texts rather than values, because == holds between -0 and +0 and fails between NaN and
// itself. The text also shows the significand and exponent a value is held with, so a wrongly
// normalised result fails as well.
void expect_parts(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(parts_text(c.value), c.parts) << c.label;
}

// Three rows are ties. The step after 1 is 2^-63, so 1 + 2^-64 lies halfway and stays at the even
// 1, while 1 + 1.5 * 2^-63 lies between significands ending in 1 and 2 and takes the 2. Smallest *
// 3 / 2 is 1.5 units of 2^-16445 and also goes to 2.
TEST(Extended, HeaderExamplesHold) {
  expect_parts({
      {"1 / 3", Extended{1} / 3, "+0xAAAAAAAAAAAAAAABp-65"},
      {"987 / 100", Extended{987} / 100, "+0x9DEB851EB851EB85p-60"},
      {"0.9", Extended{0.9}, "+0xE666666666666800p-64"},
      {"1 + 2^-64", Extended{1} + 0x1p-64, "+0x8000000000000000p-63"},
      {"1 + 1.5 * 2^-63", Extended{1} + 0x1.8p-63, "+0x8000000000000002p-63"},
      {"floor(-2.5)", floor(Extended{-2.5}), "-0xC000000000000000p-62"},
      {"0 / 0", Extended{0.0} / 0, "NaN"},
      {"largest * 2", LARGEST * 2, "+inf"},
      {"smallest / 2", SMALLEST / 2, "+0"},
      {"smallest * 3 / 2", SMALLEST * 3 / 2, "+0x0000000000000002p-16445"},
  });
}

// A single fills at most the top 24 bits of the significand and a double the top 53, so the rest
// must come out zero. The smallest single, 2^-149, becomes normal here: 2^63 * 2^-212. Parts are
// shifted up until the top bit is set, so 5 becomes 0xA000000000000000p-61, but the exponent stops
// at -16445. Below that from_parts rounds: 3 * 2^-16446 is 1.5 units and goes to the even 2.
TEST(Extended, ConstructionIsExact) {
  expect_parts({
      {"int 0", 0, "+0"},
      {"int -1", -1, "-0x8000000000000000p-63"},
      {"unsigned 100", 100u, "+0xC800000000000000p-57"},
      {"most negative 64-bit", std::numeric_limits<std::int64_t>::min(), "-0x8000000000000000p0"},
      {"largest 64-bit unsigned", std::numeric_limits<std::uint64_t>::max(), "+0xFFFFFFFFFFFFFFFFp0"},
      {"single -0", -0.0f, "-0"},
      {"single 0.1", 0.1f, "+0xCCCCCD0000000000p-67"},
      {"smallest single", std::numeric_limits<Single>::denorm_min(), "+0x8000000000000000p-212"},
      {"largest single", std::numeric_limits<Single>::max(), "+0xFFFFFF0000000000p64"},
      {"single infinity", -std::numeric_limits<Single>::infinity(), "-inf"},
      {"single NaN", std::numeric_limits<Single>::quiet_NaN(), "NaN"},
      {"double 0.005", 0.005, "+0xA3D70A3D70A3D800p-71"},
      {"smallest double", std::numeric_limits<double>::denorm_min(), "+0x8000000000000000p-1137"},
      {"largest double", std::numeric_limits<double>::max(), "+0xFFFFFFFFFFFFF800p960"},
      {"from parts, subnormal kept", Extended::from_parts(true, 5, -16445), "-0x0000000000000005p-16445"},
      {"from parts, normalised", Extended::from_parts(false, 5, 0), "+0xA000000000000000p-61"},
      {"from parts, below the subnormals", Extended::from_parts(false, 3, -16446), "+0x0000000000000002p-16445"},
      {"from parts, beyond the largest", Extended::from_parts(false, 1, 16384), "+inf"},
  });
}

TEST(Extended, NamedValuesDescribeTheRange) {
  expect_parts({
      {"largest", Extended::largest(), "+0xFFFFFFFFFFFFFFFFp16320"},
      {"most negative", -Extended::largest(), "-0xFFFFFFFFFFFFFFFFp16320"},
      {"smallest normal", Extended::smallest_normal(), "+0x8000000000000000p-16445"},
      {"smallest", Extended::smallest(), "+0x0000000000000001p-16445"},
      {"1 + 2^-63, the next after 1", Extended{1} + 0x1p-63, "+0x8000000000000001p-63"},
      {"infinity", Extended::infinity(), "+inf"},
      {"NaN", Extended::nan(), "NaN"},
  });
}

// Below 1 the step is 2^-64, so 1 - 2^-65 lies halfway between all ones and 1, and rounding to
// even carries out of the significand into the next exponent. (2^32+1)(2^32+3) is 2^64 + 2^34 + 3;
// halved to fit 64 bits it ends in 1.5, a tie that goes to 2. The square of 2^32+1 ends in 0.5 in
// the same way and stays at 0.
TEST(Extended, EachOperationRoundsOnceToNearestEven) {
  // At the top, LARGEST has an odd significand, so adding exactly half a step rounds up and
  // overflows, while TOP - 1 falls just short and leaves it unchanged. An exact zero from unlike
  // signs is +0, but -0 - 0 keeps its sign, as does an underflow such as -smallest / 2.
  expect_parts({
      {"1 + just above half an ulp", Extended{1} + 0x1.0000000000001p-64, "+0x8000000000000001p-63"},
      {"1 - 2^-65, a tie carrying to 1", Extended{1} - 0x1p-65, "+0x8000000000000000p-63"},
      {"1 - 2^-64, exact", Extended{1} - 0x1p-64, "+0xFFFFFFFFFFFFFFFFp-64"},
      {"(2^32+1)^2, a tie kept even", Extended{4294967297} * 4294967297, "+0x8000000100000000p1"},
      {"(2^32+1)(2^32+3), a tie up to even", Extended{4294967297} * 4294967299, "+0x8000000200000002p1"},
      {"2 / 3", Extended{2} / 3, "+0xAAAAAAAAAAAAAAABp-64"},
      {"-2 / 3", Extended{-2} / 3, "-0xAAAAAAAAAAAAAAABp-64"},
      {"10 / 4, exact", Extended{10} / 4, "+0xA000000000000000p-62"},
      {"1 - 1", Extended{1} - 1, "+0"},
      {"-1 + 1", Extended{-1} + 1, "+0"},
      {"-0 + 0", Extended{-0.0} + 0, "+0"},
      {"-0 - 0", Extended{-0.0} - 0, "-0"},
      {"-0 * 5", Extended{-0.0} * 5, "-0"},
      {"-1 * 0", Extended{-1} * 0, "-0"},
      {"largest + half an ulp, a tie up to overflow", LARGEST + Extended::from_parts(false, TOP, 16256), "+inf"},
      {"largest + less than half", LARGEST + Extended::from_parts(false, TOP - 1, 16256), "+0xFFFFFFFFFFFFFFFFp16320"},
      {"-largest - largest", -LARGEST - LARGEST, "-inf"},
      {"1 / smallest", Extended{1} / SMALLEST, "+inf"},
      {"-smallest / 2", -SMALLEST / 2, "-0"},
      {"smallest * 0.75", SMALLEST * 0.75, "+0x0000000000000001p-16445"},
      {"smallest normal - smallest", SMALLEST_NORMAL - SMALLEST, "+0x7FFFFFFFFFFFFFFFp-16445"},
      {"smallest normal / 2", SMALLEST_NORMAL / 2, "+0x4000000000000000p-16445"},
      {"largest subnormal + smallest", (SMALLEST_NORMAL - SMALLEST) + SMALLEST, "+0x8000000000000000p-16445"},
      {"subnormal * 2^64", Extended::from_parts(false, 3, -16445) * 0x1p64, "+0xC000000000000000p-16443"},
      {"subnormal / subnormal", Extended::from_parts(false, 3, -16445) / SMALLEST, "+0xC000000000000000p-62"},
  });
}

// The operators raise no error here: a nonzero value over zero gives infinity with the sign of
// both operands, so 1 / -0 is -inf, in contrast to divide(). Negation flips the sign even of a
// zero, which makes -(1 - 1) a -0 where 0 - (1 - 1) would be +0.
TEST(Extended, SpecialValues) {
  expect_parts({
      {"inf - inf", INFINITE - INFINITE, "NaN"},
      {"inf + inf", INFINITE + INFINITE, "+inf"},
      {"inf + -largest", INFINITE - LARGEST, "+inf"},
      {"0 * inf", Extended{0} * INFINITE, "NaN"},
      {"inf * -2", INFINITE * -2, "-inf"},
      {"1 / 0", Extended{1} / 0, "+inf"},
      {"-1 / 0", Extended{-1} / 0, "-inf"},
      {"1 / -0", Extended{1} / -0.0, "-inf"},
      {"inf / inf", INFINITE / INFINITE, "NaN"},
      {"inf / -3", INFINITE / -3, "-inf"},
      {"5 / inf", Extended{5} / INFINITE, "+0"},
      {"-5 / inf", Extended{-5} / INFINITE, "-0"},
      {"NaN + 1", NOT_A_NUMBER + 1, "NaN"},
      {"1 * NaN", Extended{1} * NOT_A_NUMBER, "NaN"},
      {"-NaN", -NOT_A_NUMBER, "NaN"},
      {"-inf", -INFINITE, "-inf"},
      {"-(1 - 1)", -(Extended{1} - 1), "-0"},
  });
}

TEST(Extended, ComparisonsAreThoseOfIeee) {
  struct Comparison {
    const char* label;
    Extended a;
    Extended b;
    std::partial_ordering order;
  };
  // The largest subnormal and the smallest normal have equal exponents, so only the significands
  // can order them. Single 0.1 is greater than double 0.1 because each keeps its own rounding
  // error when converted. For -1 and -2 the order of the magnitudes must be reversed.
  const std::vector<Comparison> cases = {
      {"-0 and +0", -0.0, 0.0, std::partial_ordering::equivalent},
      {"NaN and itself", NOT_A_NUMBER, NOT_A_NUMBER, std::partial_ordering::unordered},
      {"NaN and 1", NOT_A_NUMBER, 1, std::partial_ordering::unordered},
      {"smallest and +0", SMALLEST, 0, std::partial_ordering::greater},
      {"-smallest and -0", -SMALLEST, -0.0, std::partial_ordering::less},
      {"largest subnormal and smallest normal", SMALLEST_NORMAL - SMALLEST, SMALLEST_NORMAL,
       std::partial_ordering::less},
      {"-1 and -2", -1, -2, std::partial_ordering::greater},
      {"-1 and +1", -1, 1, std::partial_ordering::less},
      {"1 and 1 + 2^-63", 1, Extended{1} + 0x1p-63, std::partial_ordering::less},
      {"single 0.1 and double 0.1", 0.1f, 0.1, std::partial_ordering::greater},
      {"infinity and largest", INFINITE, LARGEST, std::partial_ordering::greater},
      {"-infinity and lowest", -INFINITE, -Extended::largest(), std::partial_ordering::less},
      {"3 / 3 and 1", Extended{3} / 3, 1, std::partial_ordering::equivalent},
  };
  for (const Comparison& c : cases) {
    // The expectations below carry no message of their own, so the trace is what names the failing
    // row.
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.a <=> c.b, c.order);
    // An unordered result compares false with 0 in all five of ==, <, <=, > and >=, so the NaN
    // rows expect only != to hold. An a <= b written as !(a > b) would fail on them.
    EXPECT_EQ(c.a == c.b, c.order == 0);
    EXPECT_EQ(c.a != c.b, !(c.order == 0));
    EXPECT_EQ(c.a < c.b, c.order < 0);
    EXPECT_EQ(c.a <= c.b, c.order <= 0);
    EXPECT_EQ(c.a > c.b, c.order > 0);
    EXPECT_EQ(c.a >= c.b, c.order >= 0);
  }
}

// For a negative value with a fraction the magnitude grows, which can carry: -(2^63 - 0.5) goes
// from all ones at p-1 to -2^63, held as 0x8000000000000000p0. A magnitude below 1 has no whole
// bits at all, so it gives +0 when positive and -1 when negative, even for -smallest.
TEST(Extended, FloorGoesTowardMinusInfinity) {
  // The c_str() in the 1e300 row points into a temporary string, which lives until this whole call
  // ends. Moving the table into a named variable would leave that pointer dangling.
  expect_parts({
      {"2.5", floor(Extended{2.5}), "+0x8000000000000000p-62"},
      {"-2.5", floor(Extended{-2.5}), "-0xC000000000000000p-62"},
      {"-1.5, up to a power of two", floor(Extended{-1.5}), "-0x8000000000000000p-62"},
      {"0.25", floor(Extended{0.25}), "+0"},
      {"-0.25", floor(Extended{-0.25}), "-0x8000000000000000p-63"},
      {"-0", floor(Extended{-0.0}), "-0"},
      {"-7, whole already", floor(Extended{-7}), "-0xE000000000000000p-61"},
      {"2^63 - 0.5", floor(Extended::from_parts(false, ALL, -1)), "+0xFFFFFFFFFFFFFFFEp-1"},
      {"-(2^63 - 0.5), carrying", floor(Extended::from_parts(true, ALL, -1)), "-0x8000000000000000p0"},
      {"just below 1", floor(Extended::from_parts(false, ALL, -64)), "+0"},
      {"-smallest", floor(-SMALLEST), "-0x8000000000000000p-63"},
      {"1e300, whole already", floor(Extended{1e300}), parts_text(1e300).c_str()},
      {"-inf", floor(-INFINITE), "-inf"},
      {"NaN", floor(NOT_A_NUMBER), "NaN"},
  });
}

// A store that succeeds: the float's bit pattern with error number 0. Comparing bits tells -0 from
// +0.
Stored single(float value) { return {std::bit_cast<std::uint32_t>(value), 0}; }
// A store that fails: the error number, with the bits expected to be 0.
Stored error(int number) { return {0, number}; }

// A store by way of double would round twice. 1 + 2^-24 + 2^-60 fits the Extended significand, but
// a double drops the 2^-60, leaving an exact tie that goes down to 1 instead of up to 1 + 2^-23.
TEST(StoreSingle, RoundsOnceToNearestEvenOverTheWholeSingleRange) {
  // The largest single is (2^24 - 1) * 2^104, so half a step above it is 2^103. That sum is a tie,
  // and the odd significand sends it up to 2^128, out of range; taking off 2^64, one Extended
  // step, brings it back to the largest.
  const float largest = std::numeric_limits<Single>::max();
  struct StoreCase {
    const char* label;
    Extended value;
    Stored expected;
  };
  // Subnormal singles are multiples of 2^-149. So 2^-150 is a tie between 0 and 1 units and goes
  // to 0, anything just above it goes to 1 unit, and 1.5 units go to 2. Underflow gives a zero
  // with the value's sign and no error, while overflow and infinity give error 6 and NaN gives
  // error 5.
  const std::vector<StoreCase> cases = {
      {"1 + 2^-24, a tie kept even", Extended{1} + 0x1p-24, single(1)},
      {"1 + 2^-23 + 2^-24, a tie up to even", Extended{1} + 0x1p-23 + 0x1p-24, single(1 + 0x1p-22f)},
      {"just above the tie", Extended{1} + 0x1p-24 + 0x1p-60, single(1 + 0x1p-23f)},
      {"just below the tie", Extended{1} + 0x1p-24 - 0x1p-60, single(1)},
      {"double 0.1", 0.1, single(0.1f)},
      {"11 / 10", Extended{11} / 10, single(1.1f)},
      {"-0", -0.0, single(-0.0f)},
      {"2^-150, a tie down to 0", 0x1p-150, single(0)},
      {"-2^-150, to -0", -0x1p-150, single(-0.0f)},
      {"3 * 2^-150, a tie up to 2^-148", 0x1.8p-149, single(0x1p-148f)},
      {"just above 2^-150", 0x1.0000000000001p-150, single(0x1p-149f)},
      {"2^-151", 0x1p-151, single(0)},
      {"1e-50, an underflow passing silently", 1e-50, single(0)},
      {"largest subnormal + half, up to the smallest normal", Extended{0x1p-126} - 0x1p-150, single(0x1p-126f)},
      {"smallest Extended", SMALLEST, single(0)},
      {"-smallest Extended", -SMALLEST, single(-0.0f)},
      {"just below half an ulp above the largest", Extended{largest} + 0x1p103 - 0x1p64, single(largest)},
      {"3.40282356e38, just below that", 3.40282356e38, single(largest)},
      {"half an ulp above the largest, a tie up to overflow", Extended{largest} + 0x1p103, error(6)},
      {"-3.5e38", -3.5e38, error(6)},
      {"-1e300, far below the lowest single", -1e300, error(6)},
      {"largest Extended", LARGEST, error(6)},
      {"-infinity", -INFINITE, error(6)},
      {"NaN", NOT_A_NUMBER, error(5)},
  };
  for (const StoreCase& c : cases) {
    const Stored result = stored(c.value);
    // The hex setting sticks to the stream, so std::dec has to come before the error number.
    EXPECT_TRUE(result == c.expected) << c.label << ": bits " << std::hex << result.bits << " error "
                                      << std::dec << result.error;
  }
}

// Two different locations, one for each kind of error, show that the number passed to store_single
// is the one reported.
TEST(StoreSingle, AnErrorNamesTheLocationGiven) {
  testing::expect_run_time_error(ErrorNumber::overflow, 3, [] { store_single(3.5e38, 3); });
  testing::expect_run_time_error(ErrorNumber::invalid_operation, 207, [] { store_single(NOT_A_NUMBER, 207); });
}

// The quotient as the operator gives it, and error 11 for a zero divisor of
// either sign, whatever the dividend: NaN and infinity too.
TEST(Divide, ZeroDivisorIsErrorElevenWhateverTheDividend) {
  EXPECT_EQ(divide(987, 100, 0), Extended{987} / 100);
  // Compared as text, since a NaN is never equal to itself and EXPECT_EQ on the values would fail.
  EXPECT_EQ(parts_text(divide(1, NOT_A_NUMBER, 9)), "NaN");
  EXPECT_EQ(parts_text(divide(INFINITE, 2, 9)), "+inf");
  // With the plain operator, 0 / 0 and NaN / 0 would give NaN and the other two an infinity;
  // divide must check the divisor before any of these can come out.
  for (const Extended dividend : {Extended{1}, Extended{0}, NOT_A_NUMBER, INFINITE}) {
    // The negative zero is written as a double because an integer -0 is simply 0 and would lose
    // the sign.
    for (const Extended zero : {Extended{0}, Extended{-0.0}}) {
      SCOPED_TRACE(parts_text(dividend) + " / " + parts_text(zero));
      testing::expect_run_time_error(ErrorNumber::division_by_zero, 9, [&] { divide(dividend, zero, 9); });
    }
  }
}

// The program's expressions mix working values with stored singles, double
// constants and whole numbers, each converted exactly.
TEST(Extended, MixedOperands) {
  // Held in Single variables so that the sum converts stored values, not whole-number literals: 3
  // * 3 + 2 * 2 + 1 is 14, with nothing to round.
  const Single firsts = 3, seconds = 2, thirds = 1;
  EXPECT_EQ(parts_text(Extended{firsts} * 3 + Extended{seconds} * 2 + thirds), parts_text(14));
  // The double 0.9 lies a little above nine tenths.
  EXPECT_GT(0.9 * Extended{Single{10}}, 9);
  // The Single stands once on each side, so the comparison must convert either operand. Both sides
  // are exactly 2, so these hold only through the equal part of <= and >=.
  EXPECT_TRUE(Extended{Single{2}} <= Single{2});
  EXPECT_TRUE(Single{2} >= Extended{Single{2}});
}

}  // namespace
}  // namespace console
