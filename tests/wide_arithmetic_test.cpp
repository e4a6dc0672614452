// The 128-bit product and division every target has: products at the edges, and division undoing a product.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "console/wide_arithmetic.h"

namespace console {
namespace {

constexpr std::uint64_t ALL = ~std::uint64_t{0};
constexpr std::uint64_t TOP = std::uint64_t{1} << 63;

TEST(WideArithmetic, ProductsCarryAcrossEveryHalf) {
  struct Case {
    std::uint64_t a, b;
    Wide product;
  };
  const Case cases[] = {
      {0, ALL, {0, 0}},
      {1, ALL, {0, ALL}},
      {TOP, 2, {1, 0}},
      {0xffffffff, 0xffffffff, {0, 0xfffffffe00000001}},
      {0x100000000, 0x100000000, {1, 0}},
      {ALL, ALL, {ALL - 1, 1}},
      {0x123456789abcdef0, 0xfedcba9876543210, {0x121fa00ad77d7422, 0x236d88fe5618cf00}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(multiply_wide(c.a, c.b), c.product) << std::hex << c.a << " * " << c.b;
    EXPECT_EQ(multiply_wide(c.b, c.a), c.product) << std::hex << c.b << " * " << c.a;
  }
  // The step of a limb product at its largest still fits in 128 bits.
  EXPECT_EQ(multiply_add_wide(ALL, ALL, ALL, ALL), (Wide{ALL, ALL}));
}

TEST(WideArithmetic, DivisionUndoesAProductWithARemainder) {
  // Divisors of every width, normalised or not, with quotients at both ends.
  std::mt19937_64 random(16);
  for (int i = 0; i < 100000; ++i) {
    const int divisor_bits = 1 + i % 64;
    std::uint64_t divisor = random() >> (64 - divisor_bits);
    if (divisor == 0) divisor = 1;
    const std::uint64_t quotient = i % 7 == 0 ? ALL : i % 11 == 0 ? 0 : random();
    const std::uint64_t remainder = random() % divisor;
    const Wide numerator = multiply_add_wide(quotient, divisor, remainder, 0);
    const WideQuotient division = divide_wide(numerator, divisor);
    ASSERT_EQ(division.quotient, quotient) << std::hex << numerator.high << ":" << numerator.low << " / " << divisor;
    ASSERT_EQ(division.remainder, remainder) << std::hex << numerator.high << ":" << numerator.low << " / " << divisor;
  }
}

TEST(WideArithmetic, DivisionAtTheLargestQuotient) {
  // (divisor - 1) * 2^64 + (2^64 - 1): the quotient is all ones, the remainder divisor - 1.
  for (const std::uint64_t divisor : {std::uint64_t{2}, std::uint64_t{3}, TOP, TOP + 1, ALL}) {
    const WideQuotient division = divide_wide({divisor - 1, ALL}, divisor);
    EXPECT_EQ(division.quotient, ALL) << divisor;
    EXPECT_EQ(division.remainder, divisor - 1) << divisor;
  }
}

}  // namespace
}  // namespace console
