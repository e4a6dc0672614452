// Exact unsigned whole numbers: limb arithmetic, the powers of five, and the small-quotient division.
#include "console/big_integer.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <stdexcept>
#include <vector>

#include "console/wide_arithmetic.h"

namespace console {
namespace {

// product[0 .. a.size() + b.size()) = a * b; product must not overlap a or b.
void multiply_limbs(std::span<const std::uint64_t> a, std::span<const std::uint64_t> b, std::uint64_t* product) {
  std::fill(product, product + a.size() + b.size(), std::uint64_t{0});
  for (std::size_t j = 0; j < b.size(); ++j) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
      const Wide sum = multiply_add_wide(a[i], b[j], product[i + j], carry);
      product[i + j] = sum.low;
      carry = sum.high;
    }
    product[a.size() + j] = carry;
  }
}

// 5^0 .. 5^27, the powers that fit in one limb.
constexpr std::array<std::uint64_t, 28> FIVE_LIMB = [] {
  std::array<std::uint64_t, 28> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 5;
  return powers;
}();

// Any power of five is a large one, 5^(FIVE_STEP * j), times a small one.
constexpr int FIVE_STEP = 128;

// 5^exponent from the one-limb powers, for the small ones.
BigInteger small_power_of_five(int exponent) {
  BigInteger power(FIVE_LIMB[static_cast<std::size_t>(exponent % 27)]);
  for (int rest = exponent - exponent % 27; rest > 0; rest -= 27) power.multiply(FIVE_LIMB[27]);
  return power;
}

// The large powers, worked out on first use.
const std::vector<BigInteger>& five_steps() {
  static const std::vector<BigInteger> steps = [] {
    const BigInteger step = small_power_of_five(FIVE_STEP);
    std::vector<BigInteger> powers(BigInteger::MAX_FIVE_EXPONENT / FIVE_STEP + 1, BigInteger(1));
    for (std::size_t j = 1; j < powers.size(); ++j) {
      powers[j] = powers[j - 1];
      powers[j].multiply(step);
    }
    return powers;
  }();
  return steps;
}

}  // namespace

void BigInteger::grow_to(int size) {
  // The conversions stay far inside the capacity; running out would be a
  // fault in them, never a property of the value being converted.
  if (size > CAPACITY) throw std::length_error("BigInteger capacity exceeded");
  std::fill(limbs_.begin() + size_, limbs_.begin() + size, std::uint64_t{0});
  size_ = std::max(size_, size);
}

BigInteger BigInteger::power_of_five(int exponent) {
  if (exponent < 0 || exponent > MAX_FIVE_EXPONENT) throw std::out_of_range("power of five");
  BigInteger power = small_power_of_five(exponent % FIVE_STEP);
  power.multiply(five_steps()[static_cast<std::size_t>(exponent / FIVE_STEP)]);
  return power;
}

void BigInteger::multiply(std::uint64_t factor) {
  std::uint64_t carry = 0;
  for (int i = 0; i < size_; ++i) {
    const Wide product = multiply_add_wide(limbs_[static_cast<std::size_t>(i)], factor, carry, 0);
    limbs_[static_cast<std::size_t>(i)] = product.low;
    carry = product.high;
  }
  if (carry != 0) {
    grow_to(size_ + 1);
    limbs_[static_cast<std::size_t>(size_ - 1)] = carry;
  }
  if (factor == 0) size_ = 0;
}

void BigInteger::multiply(std::span<const std::uint64_t> factor) {
  if (size_ == 0 || factor.empty()) {
    size_ = 0;
    return;
  }
  const int size = size_ + static_cast<int>(factor.size());
  if (size > CAPACITY) throw std::length_error("BigInteger capacity exceeded");
  std::array<std::uint64_t, CAPACITY> product;
  // The longer number runs in the inner loop.
  if (factor.size() <= static_cast<std::size_t>(size_)) {
    multiply_limbs(limbs(), factor, product.data());
  } else {
    multiply_limbs(factor, limbs(), product.data());
  }
  std::copy(product.begin(), product.begin() + size, limbs_.begin());
  size_ = size;
  trim();
}

void BigInteger::shift_left(int bits) {
  if (size_ == 0 || bits == 0) return;
  const int limb_shift = bits / 64;
  const int bit_shift = bits % 64;
  const int old_size = size_;
  grow_to(size_ + limb_shift + 1);
  for (int i = old_size - 1; i >= 0; --i) {
    const std::uint64_t limb = limbs_[static_cast<std::size_t>(i)];
    limbs_[static_cast<std::size_t>(i + limb_shift + 1)] |= bit_shift == 0 ? 0 : limb >> (64 - bit_shift);
    limbs_[static_cast<std::size_t>(i + limb_shift)] = limb << bit_shift;
  }
  std::fill(limbs_.begin(), limbs_.begin() + limb_shift, std::uint64_t{0});
  trim();
}

void BigInteger::subtract(const BigInteger& subtrahend) {
  std::uint64_t borrow = 0;
  for (int i = 0; i < size_; ++i) {
    const auto index = static_cast<std::size_t>(i);
    const std::uint64_t taken = i < subtrahend.size_ ? subtrahend.limbs_[index] : 0;
    const std::uint64_t limb = limbs_[index];
    limbs_[index] = limb - taken - borrow;
    borrow = (limb < taken || limb - taken < borrow) ? 1 : 0;
  }
  trim();
}

int BigInteger::bit_length() const {
  if (size_ == 0) return 0;
  return (size_ - 1) * 64 + (64 - std::countl_zero(limbs_[static_cast<std::size_t>(size_ - 1)]));
}

std::uint64_t BigInteger::bits64(int from) const {
  const int limb = from / 64;
  const int bit = from % 64;
  auto at = [this](int i) { return i < size_ ? limbs_[static_cast<std::size_t>(i)] : std::uint64_t{0}; };
  if (bit == 0) return at(limb);
  return (at(limb) >> bit) | (at(limb + 1) << (64 - bit));
}

int compare(const BigInteger& a, const BigInteger& b) {
  if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
  for (int i = a.size_ - 1; i >= 0; --i) {
    const auto index = static_cast<std::size_t>(i);
    if (a.limbs_[index] != b.limbs_[index]) return a.limbs_[index] < b.limbs_[index] ? -1 : 1;
  }
  return 0;
}

SmallQuotient small_quotient(const BigInteger& dividend, const BigInteger& divisor) {
  const int divisor_bits = divisor.bit_length();
  if (divisor_bits == 0 || dividend.bit_length() > divisor_bits + 64) {
    throw std::domain_error("quotient does not fit in 64 bits");
  }
  if (divisor_bits <= 64) {
    // A 128-bit dividend and a one-limb divisor: one wide division.
    const Wide numerator{dividend.bits64(64), dividend.bits64(0)};
    const std::uint64_t denominator = divisor.bits64(0);
    if (numerator.high >= denominator) throw std::domain_error("quotient does not fit in 64 bits");
    const WideQuotient division = divide_wide(numerator, denominator);
    const std::uint64_t rest = division.remainder;
    const std::uint64_t other = denominator - rest;  // rest compared with half: rest vs other
    const Remainder remainder = rest == 0       ? Remainder::zero
                                : rest < other  ? Remainder::below_half
                                : rest == other ? Remainder::half
                                                : Remainder::above_half;
    return {division.quotient, remainder};
  }
  // Estimate from the top 64 bits of the divisor: never above the true
  // quotient and at most a few below it, then correct exactly.
  const int shift = divisor_bits - 64;
  const std::uint64_t divisor_top = divisor.bits64(shift);
  const Wide dividend_top{dividend.bits64(shift + 64), dividend.bits64(shift)};
  // divisor_top + 1 may be 2^64 itself, which takes the high word as it is.
  // An estimate of 2^64 or more means the quotient is that large too.
  if (divisor_top != std::numeric_limits<std::uint64_t>::max() && dividend_top.high > divisor_top) {
    throw std::domain_error("quotient does not fit in 64 bits");
  }
  std::uint64_t quotient = divisor_top == std::numeric_limits<std::uint64_t>::max()
                               ? dividend_top.high
                               : divide_wide(dividend_top, divisor_top + 1).quotient;
  BigInteger rest = dividend;
  BigInteger taken = divisor;
  taken.multiply(quotient);
  rest.subtract(taken);
  while (compare(rest, divisor) >= 0) {
    rest.subtract(divisor);
    ++quotient;
  }
  if (rest.is_zero()) return {quotient, Remainder::zero};
  rest.shift_left(1);
  const int against_half = compare(rest, divisor);
  return {quotient, against_half < 0    ? Remainder::below_half
                    : against_half == 0 ? Remainder::half
                                        : Remainder::above_half};
}

}  // namespace console
