// Extended against the x87 long double of x86-64, which works in the same format: the results bit for bit.
//
// Every operation the program uses, on operands drawn as the program draws
// them and on random 64-bit significands of the whole range, with ties and
// near ties made on purpose, quotients a hair off the middle between two
// neighbours, results on the subnormal grid and one carry from overflow, and
// the program's own chains of operations. The results must agree bit for
// bit, and so must their floor and their store into single precision, the
// error included.
// HANDICAP_DIFFERENTIAL_COUNT sets how many cases of each kind. Only where
// long double is the x87 format.
#include <gtest/gtest.h>

#include "tests/x87_reference.h"

#if X87_REFERENCE

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "console/extended.h"
#include "console/wide_arithmetic.h"
#include "tests/extended_parts.h"
#include "tests/stored_single.h"
#include "tests/support/differential_count.h"

namespace console {
namespace {

using testing::differential_count;

constexpr std::uint64_t TOP = std::uint64_t{1} << 63;
constexpr std::uint64_t ALL = ~std::uint64_t{0};

// One value on both sides: ours and the hardware's.
struct Pair {
  Extended ours;
  long double hardware;
};

// The parts of a value on both sides; the hardware's through from_bits, so
// that the two do not share a conversion.
Pair from_parts(bool negative, std::uint64_t significand, int exponent) {
  const Extended ours = Extended::from_parts(negative, significand, exponent);
  return {ours, x87::to_long_double(ours)};
}

// The store as it was done with the hardware format: one conversion, and
// an error for a NaN or for what lands on infinity.
Stored hardware_store(long double value) {
  if (std::isnan(value)) return {0, 5};
  const float single = static_cast<float>(value);
  if (std::isinf(single)) return {0, 6};
  return {std::bit_cast<std::uint32_t>(single), 0};
}

std::string both(const Pair& value) {
  char hardware[64];
  std::snprintf(hardware, sizeof hardware, "%La", value.hardware);
  return parts_text(value.ours) + " (hardware " + hardware + ")";
}

// Runs the comparisons and counts the cases and the differences, reporting
// the first few of them.
class Differential {
 public:
  ~Differential() { EXPECT_EQ(differences_, 0) << "of " << checks_ << " checks"; }

  // Every operation on the two operands, and each result on its own.
  void check_pair(const Pair& a, const Pair& b) {
    check_result("+", a, b, {a.ours + b.ours, a.hardware + b.hardware});
    check_result("-", a, b, {a.ours - b.ours, a.hardware - b.hardware});
    check_result("*", a, b, {a.ours * b.ours, a.hardware * b.hardware});
    check_result("/", a, b, {a.ours / b.ours, a.hardware / b.hardware});
    const auto expect_same_answer = [&](const char* operation, bool ours, bool hardware) {
      ++checks_;
      if (ours != hardware) report(std::string(operation) + " of " + both(a) + " and " + both(b));
    };
    expect_same_answer("==", a.ours == b.ours, a.hardware == b.hardware);
    expect_same_answer("!=", a.ours != b.ours, a.hardware != b.hardware);
    expect_same_answer("<", a.ours < b.ours, a.hardware < b.hardware);
    expect_same_answer("<=", a.ours <= b.ours, a.hardware <= b.hardware);
    expect_same_answer(">", a.ours > b.ours, a.hardware > b.hardware);
    expect_same_answer(">=", a.ours >= b.ours, a.hardware >= b.hardware);
    check_value(a);
    check_value(b);
  }

  // Unary minus, floor and the store of one value.
  void check_value(const Pair& x) {
    check_same("-x", x, {-x.ours, -x.hardware});
    check_same("floor", x, {floor(x.ours), std::floor(x.hardware)});
    check_store(x);
  }

  // `x` was built on both sides from the same value and must be the same.
  void check_same(const char* what, const Pair& operand, const Pair& x) {
    ++checks_;
    if (!x87::same(x.ours, x.hardware)) report(std::string(what) + " of " + both(operand) + ": " + both(x));
  }

  void check_store(const Pair& x) {
    ++checks_;
    const Stored ours = stored(x.ours);
    const Stored hardware = hardware_store(x.hardware);
    if (!(ours == hardware)) {
      char text[96];
      std::snprintf(text, sizeof text, ": bits %08x error %d instead of bits %08x error %d", ours.bits, ours.error,
                    hardware.bits, hardware.error);
      report("store of " + both(x) + text);
    }
  }

  // One operation's result, its floor and its store.
  void check_result(const char* operation, const Pair& a, const Pair& b, const Pair& result) {
    ++checks_;
    if (!x87::same(result.ours, result.hardware)) {
      report(both(a) + " " + operation + " " + both(b) + " = " + both(result));
    }
    check_same("floor", result, {floor(result.ours), std::floor(result.hardware)});
    check_store(result);
  }

 private:
  void report(const std::string& text) {
    if (++differences_ <= 10) ADD_FAILURE() << text;
  }

  long long checks_ = 0;
  long long differences_ = 0;
};

bool coin(std::mt19937_64& random) { return (random() & 1) != 0; }

// The operands of the program's expressions: stored singles, the double
// constants, whole numbers, each converted by its own constructor, and the
// results of one further operation on those.
class ProgramOperands {
 public:
  ProgramOperands(std::mt19937_64& random, Differential& differential) : random_(random), differential_(differential) {}

  Pair next() {
    if (random_() % 3 != 0) return converted();
    const Pair a = converted();
    const Pair b = converted();
    switch (random_() % 4) {
      case 0: return {a.ours + b.ours, a.hardware + b.hardware};
      case 1: return {a.ours - b.ours, a.hardware - b.hardware};
      case 2: return {a.ours * b.ours, a.hardware * b.hardware};
      default: return {a.ours / b.ours, a.hardware / b.hardware};
    }
  }

 private:
  Pair converted() {
    Pair value;
    switch (random_() % 4) {
      case 0: {  // any finite single, subnormals and both zeros included
        std::uint32_t bits = 0;
        do {
          bits = static_cast<std::uint32_t>(random_());
        } while (((bits >> 23) & 0xff) == 0xff);
        const float single = std::bit_cast<float>(bits);
        value = {single, single};
        break;
      }
      case 1: {  // the constants, or any finite double
        static constexpr double CONSTANTS[] = {0.9, 0.005, 0.5};
        double constant = CONSTANTS[random_() % 3];
        if (coin(random_)) {
          do {
            constant = std::bit_cast<double>(random_());
          } while (!std::isfinite(constant));
        }
        value = {constant, constant};
        break;
      }
      case 2: {  // small whole numbers, as the program's 1, 2, 3, 100, 1000
        const long long whole = static_cast<long long>(random_() % 2001) - 1000;
        value = {whole, static_cast<long double>(whole)};
        break;
      }
      default: {  // any whole number of 64 bits
        const std::uint64_t whole = random_() >> (random_() % 64);
        value = {whole, static_cast<long double>(whole)};
        break;
      }
    }
    differential_.check_same("construction", value, value);
    return value;
  }

  std::mt19937_64& random_;
  Differential& differential_;
};

// A 64-bit significand with its top bit set, now and then one of the
// patterns where carries and ties live.
std::uint64_t random_significand(std::mt19937_64& random) {
  switch (random() % 8) {
    case 0: return TOP;
    case 1: return ALL;
    case 2: return TOP | (random() % 4);
    case 3: return ALL - (random() % 4);
    default: return random() | TOP;
  }
}

// A finite value anywhere in the range, with some weight on its two ends,
// the subnormals and zero; infinities and NaN now and then.
Pair random_wide(std::mt19937_64& random) {
  const bool negative = coin(random);
  const int kind = static_cast<int>(random() % 64);
  if (kind == 0) return from_parts(negative, 0, 0);
  if (kind == 1) return {negative ? -Extended::infinity() : Extended::infinity(),
                         negative ? -HUGE_VALL : HUGE_VALL};
  if (kind == 2) return {Extended::nan(), std::numeric_limits<long double>::quiet_NaN()};
  if (kind < 8) return from_parts(negative, random() >> (1 + random() % 63), Extended::MIN_EXPONENT);
  constexpr int RANGE = Extended::MAX_EXPONENT - Extended::MIN_EXPONENT + 1;
  int exponent = 0;
  if (kind < 12) {
    exponent = Extended::MIN_EXPONENT + static_cast<int>(random() % 300);
  } else if (kind < 16) {
    exponent = Extended::MAX_EXPONENT - static_cast<int>(random() % 300);
  } else if (kind < 40) {
    exponent = Extended::MIN_EXPONENT + static_cast<int>(random() % RANGE);
  } else {
    exponent = static_cast<int>(random() % 400) - 263;  // around 1
  }
  return from_parts(negative, random_significand(random), exponent);
}

// A second operand near the first in scale, so that the sums align their
// digits, the products and quotients stay in range and ties come up.
Pair nearby(std::mt19937_64& random, const Pair& first) {
  if (!first.ours.is_finite() || first.ours.is_zero() || random() % 4 == 0) return random_wide(random);
  const int exponent = first.ours.exponent() + static_cast<int>(random() % 281) - 140;
  return from_parts(coin(random), random_significand(random), exponent);
}

// A significand of `bits` significant bits (1 to 64), odd at its lowest one,
// placed at the top.
std::uint64_t significand_of_width(std::mt19937_64& random, int bits) {
  const std::uint64_t odd = (random() | 1 | (std::uint64_t{1} << (bits - 1))) & (ALL >> (64 - bits));
  return odd << (64 - bits);
}

int random_exponent_near(std::mt19937_64& random, int centre, int spread) {
  return centre + static_cast<int>(random() % static_cast<unsigned>(2 * spread + 1)) - spread;
}

// Pairs whose exact result lies on or next to the middle between two
// neighbours: the sums at half an ulp, the products of 65 or 66 bits, the
// quotients that are exact or one ulp off, and the same down in the
// subnormals where each rounding happens at a fixed place.
std::pair<Pair, Pair> tie_pair(std::mt19937_64& random) {
  // The scale: around 1, near the subnormals or near the largest.
  const int scale = static_cast<int>(random() % 4);
  const int centre = scale == 0 ? Extended::MIN_EXPONENT + 40 : scale == 1 ? Extended::MAX_EXPONENT - 40 : -63;
  switch (random() % 4) {
    case 0: {  // a + b with b about half an ulp of a, or cancelling a
      const Pair a = from_parts(coin(random), random() | TOP, random_exponent_near(random, centre, 40));
      const int place = static_cast<int>(random() % 4) - 2;
      std::uint64_t significand = random_significand(random);
      int exponent = a.ours.exponent() - 64 + place;
      if (random() % 4 == 0) {  // nearly a itself
        significand = a.ours.significand() + (random() % 5) - 2;
        exponent = a.ours.exponent();
        if ((significand & TOP) == 0) significand = a.ours.significand();
      }
      return {a, from_parts(coin(random), significand, exponent)};
    }
    case 1: {  // products of 65 or 66 significant bits: an exact tie or next to one
      const int width = 2 + static_cast<int>(random() % 63);
      const int other = std::min(64, 65 + static_cast<int>(random() % 2) - width);
      const int exponent = scale == 0 ? Extended::MIN_EXPONENT / 2 : scale == 1 ? Extended::MAX_EXPONENT / 2 : -63;
      return {from_parts(coin(random), significand_of_width(random, width), random_exponent_near(random, exponent, 40)),
              from_parts(coin(random), significand_of_width(random, std::max(other, 1)),
                         random_exponent_near(random, exponent, 40))};
    }
    case 2: {  // a = b * c exactly, or one ulp off, so that a / b is c or next to it
      const int b_width = 1 + static_cast<int>(random() % 63);
      const int c_width = 1 + static_cast<int>(random() % static_cast<unsigned>(64 - b_width));
      const auto factor = [&random](int width) {
        return from_parts(coin(random), significand_of_width(random, width), random_exponent_near(random, -63, 60));
      };
      const Pair b = factor(b_width);
      const Pair c = factor(c_width);
      Pair a{b.ours * c.ours, b.hardware * c.hardware};
      const int off = static_cast<int>(random() % 3) - 1;
      if (off != 0 && a.ours.is_finite() && !a.ours.is_zero()) {
        a = from_parts(a.ours.negative(), a.ours.significand() + static_cast<std::uint64_t>(off), a.ours.exponent());
      }
      if (scale == 0) {  // the quotient far down the normals, near 2^-16000
        const Pair down = from_parts(false, TOP, -16000 - 63);
        a = {a.ours * down.ours, a.hardware * down.hardware};
      }
      return {a, b};
    }
    default: {  // a small subnormal over a power of two or a small whole number
      const Pair a = from_parts(coin(random), random() % 64, Extended::MIN_EXPONENT);
      const Pair b = from_parts(coin(random), (random() % 8) | 1, static_cast<int>(random() % 4));
      return {a, b};
    }
  }
}

// x with x * odd = 1 modulo 2^64 (Newton's iteration; each step doubles the
// bits that are right, from the 3 that odd * odd = 1 modulo 8 gives).
std::uint64_t inverse_of_odd(std::uint64_t odd) {
  std::uint64_t inverse = odd;
  for (int i = 0; i < 5; ++i) inverse *= 2 - odd * inverse;
  return inverse;
}

// Two whole numbers of up to 64 bits with dividend * 2^64 = middle * divisor
// + off, middle odd and of up to 65 bits (`middle_top` its 2^64 bit): the
// quotient dividend / divisor lies off / divisor of middle's last bit away
// from middle * 2^-64, which that last bit makes a halfway point. Such a
// divisor is -off / middle modulo 2^64; none fits when the dividend would
// need a 65th bit.
struct NearMiddle {
  std::uint64_t dividend = 0;
  std::uint64_t divisor = 0;
};
std::optional<NearMiddle> near_middle(bool middle_top, std::uint64_t middle, long long off) {
  const std::uint64_t divisor = (std::uint64_t{0} - static_cast<std::uint64_t>(off)) * inverse_of_odd(middle);
  if (divisor == 0) return std::nullopt;
  // middle * divisor + off has a low word of 0; its high word is the dividend.
  std::uint64_t dividend = multiply_wide(middle, divisor).high;
  if (off > 0) {  // the low word wrapped to 0 and carried
    if (++dividend == 0) return std::nullopt;
  }
  if (middle_top) {
    dividend += divisor;
    if (dividend < divisor) return std::nullopt;
  }
  return NearMiddle{dividend, divisor};
}

// A few bits of distance, either way, up to 2^bits.
long long small_off(std::mt19937_64& random, int bits) {
  const auto magnitude = static_cast<long long>(1 + random() % (std::uint64_t{1} << (random() % (bits + 1))));
  return coin(random) ? magnitude : -magnitude;
}

TEST(ExtendedDifferential, ConversionsToAndFromTheHardwareFormatAgree) {
  // The test's own go-between: any x87 bit pattern the hardware produces
  // comes back unchanged, so a difference below is the arithmetic's.
  Differential differential;
  std::mt19937_64 random(11);
  for (int i = 0; i < differential_count(); ++i) {
    const Pair x = random_wide(random);
    differential.check_same("round trip", x, {x.ours, x87::to_long_double(x87::to_extended(x.hardware))});
    differential.check_same("round trip", x, {x87::to_extended(x87::to_long_double(x.ours)), x.hardware});
  }
}

TEST(ExtendedDifferential, OperandsAsTheProgramDrawsThem) {
  Differential differential;
  std::mt19937_64 random(12);
  ProgramOperands operands(random, differential);
  for (int i = 0; i < differential_count(); ++i) differential.check_pair(operands.next(), operands.next());
}

TEST(ExtendedDifferential, RandomSignificandsOverTheWholeRange) {
  Differential differential;
  std::mt19937_64 random(13);
  for (int i = 0; i < differential_count(); ++i) {
    const Pair a = random_wide(random);
    differential.check_pair(a, nearby(random, a));
  }
}

TEST(ExtendedDifferential, TiesAndNearTies) {
  ASSERT_EQ(std::fegetround(), FE_TONEAREST);
  Differential differential;
  std::mt19937_64 random(14);
  for (int i = 0; i < differential_count(); ++i) {
    const auto [a, b] = tie_pair(random);
    differential.check_pair(a, b);
  }
}

// Values on and next to the middle between two singles, over the whole single
// range and a little beyond both ends, and next to whole numbers for floor.
TEST(ExtendedDifferential, StoreAndFloorNearTheirEdges) {
  Differential differential;
  std::mt19937_64 random(15);
  for (int i = 0; i < differential_count(); ++i) {
    const bool negative = coin(random);
    // (2m + 1) * 2^(place - 1) with a 24-bit m lies halfway between two singles.
    const std::uint64_t middle = ((random() | (std::uint64_t{1} << 23)) & 0xffffff) * 2 + 1;
    const int place = static_cast<int>(random() % 270) - 160;  // of m's last bit; -149 to 104 in range
    const std::uint64_t off = (random() % 3) - 1;
    differential.check_value(from_parts(negative, (middle << 39) + off, place - 1 - 39));
    // Below the normal singles m has fewer bits.
    const std::uint64_t small = (random() >> (41 + random() % 23)) * 2 + 1;
    differential.check_value(from_parts(negative, small + off, -150));
    // A whole number of up to 64 bits plus nothing, a half, or a hair above
    // 0 or below 1; now and then a larger whole number.
    const int fraction_bits = static_cast<int>(random() % 65);
    std::uint64_t significand = random() | TOP;
    const std::uint64_t fraction_mask = fraction_bits == 0 ? 0 : ALL >> (64 - fraction_bits);
    const int exponent = random() % 8 == 0 ? static_cast<int>(random() % 8) : -fraction_bits;
    switch (random() % 5) {
      case 0: significand &= ~fraction_mask; break;
      case 1: significand = (significand & ~fraction_mask) | (fraction_mask & ~(fraction_mask >> 1)); break;
      case 2: significand = (significand & ~fraction_mask) | 1; break;
      case 3: significand |= fraction_mask; break;
      default: break;
    }
    differential.check_value(from_parts(negative, significand, exponent));
  }
}

// Quotients a hair off the middle between two neighbours, which no quotient
// reaches exactly (off / divisor of the middle's last bit, the divisor mostly
// near 2^64, so 2^-33 of an ulp and far less): at every scale of the normal
// range, up to where rounding up overflows, and on the subnormals' fixed
// grid, where the middle has fewer bits.
TEST(ExtendedDifferential, QuotientsJustOffTheMiddle) {
  Differential differential;
  std::mt19937_64 random(16);
  for (int i = 0; i < differential_count(); ++i) {
    const long long off = small_off(random, 30);
    // The middle's last bit stands at 2^(a's exponent - b's - 64); both
    // operands stay exact, so the divisor's exponent leaves room for a's.
    const auto upwards = [&random] { return static_cast<int>(random() % 100) - 63; };
    const auto downwards = [&random] { return -63 - static_cast<int>(random() % 100); };
    bool subnormal = false;
    int quotient_exponent = 0;
    int divisor_exponent = 0;
    switch (random() % 4) {
      case 0:  // a middle of up to 64 bits at 2^-16446, on the subnormal grid
        subnormal = true;
        quotient_exponent = Extended::MIN_EXPONENT + 63;
        divisor_exponent = upwards();
        break;
      case 1:  // the smallest normals
        quotient_exponent = Extended::MIN_EXPONENT + 63 + static_cast<int>(random() % 64);
        divisor_exponent = upwards();
        break;
      case 2:  // the largest
        quotient_exponent = Extended::MAX_EXPONENT + 63 - static_cast<int>(random() % 4);
        divisor_exponent = downwards();
        break;
      default:
        quotient_exponent = static_cast<int>(random() % 400) - 200;
        divisor_exponent = upwards();
        break;
    }
    // Between two 64-bit significands (now and then 2^64 - 1 and 2^64), or
    // between two points of the subnormal grid.
    std::uint64_t middle = (random() >> (random() % 64)) | 1;
    if (!subnormal) middle = random() % 8 == 0 ? ALL : random() | 1;
    const auto whole = near_middle(!subnormal, middle, off);
    if (!whole) continue;
    const Pair a = from_parts(coin(random), whole->dividend, quotient_exponent + divisor_exponent);
    const Pair b = from_parts(coin(random), whole->divisor, divisor_exponent);
    differential.check_pair(a, b);
  }
}

// Results below the smallest normal, where rounding happens at 2^-16445
// whatever the digits: products of two odd significands whose last bit lands
// on that grid, on its middle or below, exact; and products and quotients
// within 2^-64 of their size from a middle of the grid, a * (m / a) and
// a / (a / m), whose rounding the bits beyond the first 64 decide.
TEST(ExtendedDifferential, ProductsAndQuotientsOnTheSubnormalGrid) {
  Differential differential;
  std::mt19937_64 random(17);
  for (int i = 0; i < differential_count(); ++i) {
    // Together at most 64 bits, so that the exact result lies below 2^-16382.
    const int a_width = 1 + static_cast<int>(random() % 63);
    const int b_width = 1 + static_cast<int>(random() % static_cast<unsigned>(64 - a_width));
    const std::uint64_t a_odd = significand_of_width(random, a_width) >> (64 - a_width);
    const std::uint64_t b_odd = significand_of_width(random, b_width) >> (64 - b_width);
    // The last bit of the result: on the grid, on its middle, or below that.
    const int last_place = Extended::MIN_EXPONENT - static_cast<int>(random() % 4);
    const int a_exponent = random_exponent_near(random, last_place / 2, 100);
    differential.check_pair(from_parts(coin(random), a_odd, a_exponent),
                            from_parts(coin(random), b_odd, last_place - a_exponent));
    // m, the middle of the grid (2k + 1) * 2^-16446, as m * 2^64 so that it
    // is a value; the go-between worked out on our side and given to both.
    const Extended middle_up = Extended::from_parts(false, (random() >> (random() % 64)) | 1,
                                                    Extended::MIN_EXPONENT - 1 + 64);
    const Pair a = from_parts(coin(random), random() | TOP, random_exponent_near(random, -8200, 100));
    const auto scaled = [](Extended x, int by) {
      return from_parts(x.negative(), x.significand(), x.exponent() + by);
    };
    const Pair b = scaled(middle_up / a.ours, -64);  // a * b near m
    differential.check_result("*", a, b, {a.ours * b.ours, a.hardware * b.hardware});
    const Pair c = scaled(a.ours / middle_up, 64);  // a / c near m
    differential.check_result("/", a, c, {a.ours / c.ours, a.hardware / c.hardware});
  }
}

// Results whose rounding carries into the exponent just where that makes
// them overflow: sums, products and quotients at the largest Extended, and
// stores at the largest single; with their neighbours one exponent lower,
// where the carry still leaves a finite value.
TEST(ExtendedDifferential, ResultsOneCarryFromOverflow) {
  Differential differential;
  std::mt19937_64 random(18);
  // Few places to reach, and most cases end in an overflow's error, which
  // is slow to raise: an eighth of the usual count covers them many times.
  for (int i = 0; i < differential_count() / 8; ++i) {
    const int top = Extended::MAX_EXPONENT - static_cast<int>(random() % 2);
    const bool negative = coin(random);
    // The largest significands plus about half their last bit.
    const Pair large = from_parts(negative, ALL - random() % 4, top);
    const int half_place = top - 1 + static_cast<int>(random() % 3) - 1;
    differential.check_pair(large, from_parts(negative, random_significand(random), half_place - 63));
    // (2^64 - 1 - j) * (1 + k * 2^-63) is 2^64 - 1 - j + 2k less a little.
    const int a_exponent = random_exponent_near(random, top / 2, 100);
    differential.check_pair(from_parts(coin(random), ALL - random() % 8, a_exponent),
                            from_parts(coin(random), TOP + random() % 5, top - a_exponent - 63));
    // Quotients just off the middle between 2^64 - 1 and 2^64 (or the pair
    // below), which rounds up into the next exponent.
    const int divisor_exponent = -63 - static_cast<int>(random() % 100);
    if (const auto whole = near_middle(true, ALL - 2 * (random() % 2), small_off(random, 30))) {
      differential.check_pair(from_parts(coin(random), whole->dividend, top + 63 + divisor_exponent),
                              from_parts(coin(random), whole->divisor, divisor_exponent));
    }
    // The largest 24-bit significands plus about half their last bit, at the
    // top single exponent and the one below.
    const std::uint64_t single_middle = ((std::uint64_t{0xffffff} - random() % 2) * 2 + 1) << 39;
    const int single_place = SINGLE_HIGHEST_PLACE - static_cast<int>(random() % 2);
    differential.check_value(
        from_parts(negative, single_middle + static_cast<std::uint64_t>(small_off(random, 38)), single_place - 40));
  }
}

// The program's expressions as it writes them, on stored singles of every
// kind and its whole numbers, each step checked and each result stored:
// winnings / races; (firsts * 3 + seconds * 2 + thirds) / races; a product
// of two stored values; 0.9 times a stored value against another; and the
// roundings to cents and thousandths for the screen.
TEST(ExtendedDifferential, ChainsAsTheProgramMakesThem) {
  Differential differential;
  std::mt19937_64 random(19);
  const auto stored_value = [&random]() -> Pair {
    std::uint32_t bits = 0;
    switch (random() % 3) {
      case 0: {  // a count or an amount as typed
        const float whole = static_cast<float>(random() % (random() % 2 == 0 ? 100 : 100000000));
        return {whole, whole};
      }
      case 1: bits = static_cast<std::uint32_t>(random()) & 0x807fffff; break;  // a subnormal
      default: bits = static_cast<std::uint32_t>(random()); break;
    }
    if (((bits >> 23) & 0xff) == 0xff) bits &= 0xff7fffff;
    const float single = std::bit_cast<float>(bits);
    return {single, single};
  };
  const auto step = [&differential](const char* what, const Pair& operand, Pair result) {
    differential.check_same(what, operand, result);
    return result;
  };
  for (int i = 0; i < differential_count(); ++i) {
    const Pair x = stored_value();
    const Pair y = stored_value();
    const Pair z = stored_value();
    const Pair w = stored_value();
    switch (random() % 5) {
      case 0: differential.check_store(step("x / y", x, {x.ours / y.ours, x.hardware / y.hardware})); break;
      case 1: {
        const Pair points = step("x * 3 + y * 2 + z", x,
                                 {x.ours * 3 + y.ours * 2 + z.ours, x.hardware * 3 + y.hardware * 2 + z.hardware});
        differential.check_store(step("points / w", points, {points.ours / w.ours, points.hardware / w.hardware}));
        break;
      }
      case 2: differential.check_store(step("x * y", x, {x.ours * y.ours, x.hardware * y.hardware})); break;
      case 3: {
        const Pair threshold = step("0.9 * x", x, {0.9 * x.ours, 0.9 * x.hardware});
        differential.check_pair(threshold, y);
        break;
      }
      default: {
        const Pair cents = step("floor(100 * (x + 0.005))", x,
                                {floor(100 * (x.ours + 0.005)), std::floor(100 * (x.hardware + 0.005))});
        differential.check_store(step("cents / 100", cents, {cents.ours / 100, cents.hardware / 100}));
        const Pair thousandths = step("floor(1000 * x + 0.5)", x,
                                      {floor(1000 * x.ours + 0.5), std::floor(1000 * x.hardware + 0.5)});
        differential.check_store(step("thousandths / 1000", thousandths,
                                      {thousandths.ours / 1000, thousandths.hardware / 1000}));
        break;
      }
    }
  }
}

}  // namespace
}  // namespace console

#else
TEST(ExtendedDifferential, NeedsTheX87LongDouble) { GTEST_SKIP() << "long double is not the x87 format here"; }
#endif
