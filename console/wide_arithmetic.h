// Wide: 128-bit unsigned intermediates in standard C++, the full 64 x 64-bit product and the 128 / 64-bit division.
//
// The number type and the exact conversions both need these; they are built
// from 32-bit halves so that every compiler and every target has them,
// 32-bit ones included.
#pragma once

#include <bit>
#include <cstdint>

namespace console {

// An exact intermediate of 128 bits, high word first.
struct Wide {
  std::uint64_t high = 0;
  std::uint64_t low = 0;

  friend constexpr bool operator==(Wide, Wide) = default;
};

// a * b in full.
constexpr Wide multiply_wide(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t HALF = 0xffffffff;
  const std::uint64_t a_low = a & HALF, a_high = a >> 32;
  const std::uint64_t b_low = b & HALF, b_high = b >> 32;
  const std::uint64_t low_low = a_low * b_low;
  const std::uint64_t low_high = a_low * b_high;
  const std::uint64_t high_low = a_high * b_low;
  const std::uint64_t high_high = a_high * b_high;
  const std::uint64_t middle = (low_low >> 32) + (low_high & HALF) + (high_low & HALF);
  return {high_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32), (middle << 32) | (low_low & HALF)};
}

// a * b + c + d, which never exceeds 128 bits: the step of a limb product.
constexpr Wide multiply_add_wide(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) {
  Wide result = multiply_wide(a, b);
  result.low += c;
  result.high += result.low < c ? 1 : 0;
  result.low += d;
  result.high += result.low < d ? 1 : 0;
  return result;
}

struct WideQuotient {
  std::uint64_t quotient = 0;
  std::uint64_t remainder = 0;
};

// One 32-bit digit of (high * 2^32 + next) / divisor, for a divisor with its
// top bit set, high < divisor and next < 2^32, with what is left (below the
// divisor): estimated from the divisor's top digit and corrected at most twice.
constexpr WideQuotient divide_digit(std::uint64_t high, std::uint64_t next, std::uint64_t divisor) {
  constexpr std::uint64_t BASE = std::uint64_t{1} << 32;
  const std::uint64_t divisor_high = divisor >> 32;
  const std::uint64_t divisor_low = divisor & (BASE - 1);
  std::uint64_t digit = high / divisor_high;
  std::uint64_t estimate_remainder = high - digit * divisor_high;
  while (digit >= BASE || digit * divisor_low > BASE * estimate_remainder + next) {
    --digit;
    estimate_remainder += divisor_high;
    if (estimate_remainder >= BASE) break;
  }
  return {digit, high * BASE + next - digit * divisor};
}

// (high * 2^64 + low) / divisor for a divisor with its top bit set and
// high < divisor, so that the quotient fits in 64 bits: schoolbook division
// by 32-bit digits.
constexpr WideQuotient divide_normalised(std::uint64_t high, std::uint64_t low, std::uint64_t divisor) {
  const WideQuotient upper = divide_digit(high, low >> 32, divisor);
  const WideQuotient lower = divide_digit(upper.remainder, low & 0xffffffff, divisor);
  return {(upper.quotient << 32) | lower.quotient, lower.remainder};
}

// numerator / divisor for any divisor other than 0 with numerator.high <
// divisor (the quotient fits in 64 bits): both are shifted until the
// divisor's top bit is set, which leaves the quotient as it is.
constexpr WideQuotient divide_wide(Wide numerator, std::uint64_t divisor) {
  const int shift = std::countl_zero(divisor);
  if (shift == 0) return divide_normalised(numerator.high, numerator.low, divisor);
  const std::uint64_t high = (numerator.high << shift) | (numerator.low >> (64 - shift));
  const WideQuotient shifted = divide_normalised(high, numerator.low << shift, divisor << shift);
  return {shifted.quotient, shifted.remainder >> shift};
}

}  // namespace console
