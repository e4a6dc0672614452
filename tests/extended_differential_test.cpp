// Extended against the x87 long double of x86-64, which works in the same
// format: every operation the program uses, on operands drawn as the program
// draws them and on random 64-bit significands of the whole range, with ties
// and near ties made on purpose. The results must agree bit for bit, and so
// must their floor and their store into single precision, the error included.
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
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <utility>

#include "console/extended.h"
#include "console/run_time_error.h"
#include "tests/extended_parts.h"

namespace console {
namespace {

int differential_count() {
  const char* setting = std::getenv("HANDICAP_DIFFERENTIAL_COUNT");
  return setting != nullptr ? std::atoi(setting) : 200000;
}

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
struct Stored {
  std::uint32_t bits = 0;
  int error = 0;
  bool operator==(const Stored&) const = default;
};

Stored hardware_store(long double value) {
  if (std::isnan(value)) return {0, 5};
  const float single = static_cast<float>(value);
  if (std::isinf(single)) return {0, 6};
  return {std::bit_cast<std::uint32_t>(single), 0};
}

Stored our_store(Extended value) {
  try {
    return {std::bit_cast<std::uint32_t>(store_single(value, 0)), 0};
  } catch (const RunTimeError& error) {
    return {0, static_cast<int>(error.number())};
  }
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
    const Stored ours = our_store(x.ours);
    const Stored hardware = hardware_store(x.hardware);
    if (!(ours == hardware)) {
      char text[96];
      std::snprintf(text, sizeof text, ": bits %08x error %d instead of bits %08x error %d", ours.bits, ours.error,
                    hardware.bits, hardware.error);
      report("store of " + both(x) + text);
    }
  }

 private:
  void check_result(const char* operation, const Pair& a, const Pair& b, const Pair& result) {
    ++checks_;
    if (!x87::same(result.ours, result.hardware)) {
      report(both(a) + " " + operation + " " + both(b) + " = " + both(result));
    }
    check_same("floor", result, {floor(result.ours), std::floor(result.hardware)});
    check_store(result);
  }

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
      if (scale == 0) {  // the quotient down among the subnormals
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

}  // namespace
}  // namespace console

#else
TEST(ExtendedDifferential, NeedsTheX87LongDouble) { GTEST_SKIP() << "long double is not the x87 format here"; }
#endif
