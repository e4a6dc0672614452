// Extended's arithmetic, each result rounded once; the store into single precision; the checked division.
#include "console/extended.h"

#include <algorithm>
#include <utility>

#include "console/run_time_error.h"
#include "console/wide_arithmetic.h"

namespace console {
namespace {

// value >> shift, with every bit shifted out ORed into the lowest bit kept,
// so that a rounding later still sees that something below was not zero.
Wide shift_right_sticky(Wide value, int shift) {
  if (shift <= 0) return value;
  if (shift >= 128) return {0, (value.high | value.low) != 0 ? 1u : 0u};
  if (shift >= 64) {
    const std::uint64_t lost = shift == 64 ? value.low : (value.low | (value.high << (128 - shift)));
    const std::uint64_t kept = shift == 64 ? value.high : value.high >> (shift - 64);
    return {0, kept | (lost != 0 ? 1u : 0u)};
  }
  const std::uint64_t lost = value.low << (64 - shift);
  return {value.high >> shift, (value.low >> shift) | (value.high << (64 - shift)) | (lost != 0 ? 1u : 0u)};
}

Wide shift_left(Wide value, int shift) {
  if (shift <= 0) return value;
  if (shift >= 64) return {value.low << (shift - 64), 0};
  return {(value.high << shift) | (value.low >> (64 - shift)), value.low << shift};
}

int leading_zeros(Wide value) {
  return value.high != 0 ? std::countl_zero(value.high) : 64 + std::countl_zero(value.low);
}

}  // namespace

// ±(high * 2^64 + low) * 2^exponent, exact, to the nearest Extended with ties
// to even. Below the smallest normal the value is first brought to the
// subnormals' fixed scale, so that it is rounded once, at the place its last
// digit will have.
Extended Extended::rounded(bool negative, std::uint64_t high, std::uint64_t low, long long exponent) {
  Wide magnitude{high, low};
  if (high == 0 && low == 0) return {Kind::finite, negative, 0, 0};
  const int shift = leading_zeros(magnitude);
  magnitude = shift_left(magnitude, shift);
  // The high word is the significand-to-be, at 2^result_exponent.
  long long result_exponent = exponent - shift + 64;
  if (result_exponent < MIN_EXPONENT) {
    // From 128 places down everything is in the sticky bit alike.
    const long long below = MIN_EXPONENT - result_exponent;
    magnitude = shift_right_sticky(magnitude, below > 128 ? 128 : static_cast<int>(below));
    result_exponent = MIN_EXPONENT;
  }
  // Up when the bits below are more than half, or half and the last bit odd;
  // worked out without a branch, as random digits make it unpredictable.
  std::uint64_t significand = magnitude.high;
  const std::uint64_t round_bit = magnitude.low >> 63;
  const std::uint64_t sticky = (magnitude.low << 1) != 0 ? 1 : 0;
  const std::uint64_t round_up = round_bit & (sticky | (significand & 1));
  significand += round_up;
  if (significand < round_up) {  // carried out of the top, to 2^64
    significand = TOP_BIT;
    ++result_exponent;
  }
  if (result_exponent > MAX_EXPONENT) return {Kind::infinite, negative, 0, 0};
  // Gradual underflow may still have rounded the value away.
  if (significand == 0) return {Kind::finite, negative, 0, 0};
  return {Kind::finite, negative, significand, static_cast<int>(result_exponent)};
}

Extended Extended::from_parts(bool negative, std::uint64_t significand, int exponent) {
  return rounded(negative, 0, significand, exponent);
}

// Orders the magnitudes: zero, then the finite values by exponent and then
// significand (a subnormal's exponent is the smallest normal's, and its
// significand lies below theirs), then infinity. -1, 0 or 1.
int Extended::compare_magnitudes(Extended a, Extended b) {
  const auto rank = [](Extended x) { return x.is_infinite() ? 2 : x.is_zero() ? 0 : 1; };
  if (rank(a) != rank(b)) return rank(a) < rank(b) ? -1 : 1;
  if (rank(a) != 1) return 0;
  if (a.exponent_ != b.exponent_) return a.exponent_ < b.exponent_ ? -1 : 1;
  if (a.significand_ != b.significand_) return a.significand_ < b.significand_ ? -1 : 1;
  return 0;
}

Extended operator+(Extended a, Extended b) {
  using Kind = Extended::Kind;
  if (a.is_nan() || b.is_nan()) return Extended::nan();
  if (a.is_infinite()) return b.is_infinite() && b.negative_ != a.negative_ ? Extended::nan() : a;
  if (b.is_infinite()) return b;
  // Zeros: -0 only when both are -0, as rounding to nearest has it.
  if (a.is_zero() && b.is_zero()) return {Kind::finite, a.negative_ && b.negative_, 0, 0};
  if (a.is_zero()) return b;
  if (b.is_zero()) return a;
  if (Extended::compare_magnitudes(a, b) < 0) std::swap(a, b);
  // Both significands at a's scale, with 64 places below for b's digits;
  // b's digits beyond those only count as sticky.
  const Wide larger{a.significand_, 0};
  const Wide smaller = shift_right_sticky({b.significand_, 0}, std::min(a.exponent_ - b.exponent_, 128));
  long long exponent = static_cast<long long>(a.exponent_) - 64;
  if (a.negative_ != b.negative_) {
    // |a| >= |b|; an exact cancellation is +0.
    const std::uint64_t borrow = larger.low < smaller.low ? 1 : 0;
    const Wide difference{larger.high - smaller.high - borrow, larger.low - smaller.low};
    return Extended::rounded(difference.high == 0 && difference.low == 0 ? false : a.negative_, difference.high,
                             difference.low, exponent);
  }
  Wide sum{larger.high + smaller.high, larger.low + smaller.low};
  if (sum.low < larger.low) ++sum.high;
  if (sum.high < larger.high) {  // the 129th bit: shift it in from the top
    sum = shift_right_sticky(sum, 1);
    sum.high |= Extended::TOP_BIT;
    ++exponent;
  }
  return Extended::rounded(a.negative_, sum.high, sum.low, exponent);
}

Extended operator-(Extended a, Extended b) { return a + -b; }

Extended operator*(Extended a, Extended b) {
  using Kind = Extended::Kind;
  if (a.is_nan() || b.is_nan()) return Extended::nan();
  const bool negative = a.negative_ != b.negative_;
  if (a.is_infinite() || b.is_infinite()) {
    return a.is_zero() || b.is_zero() ? Extended::nan() : Extended{Kind::infinite, negative, 0, 0};
  }
  if (a.is_zero() || b.is_zero()) return {Kind::finite, negative, 0, 0};
  const Wide product = multiply_wide(a.significand_, b.significand_);
  return Extended::rounded(negative, product.high, product.low,
                           static_cast<long long>(a.exponent_) + b.exponent_);
}

Extended operator/(Extended a, Extended b) {
  using Kind = Extended::Kind;
  if (a.is_nan() || b.is_nan()) return Extended::nan();
  const bool negative = a.negative_ != b.negative_;
  if (a.is_infinite()) return b.is_infinite() ? Extended::nan() : Extended{Kind::infinite, negative, 0, 0};
  if (b.is_infinite()) return {Kind::finite, negative, 0, 0};
  if (b.is_zero()) return a.is_zero() ? Extended::nan() : Extended{Kind::infinite, negative, 0, 0};
  if (a.is_zero()) return {Kind::finite, negative, 0, 0};
  // Subnormals are normalised first, so that the quotient has 64 digits.
  const int a_shift = std::countl_zero(a.significand_);
  const int b_shift = std::countl_zero(b.significand_);
  const std::uint64_t dividend = a.significand_ << a_shift;
  const std::uint64_t divisor = b.significand_ << b_shift;
  long long exponent = static_cast<long long>(a.exponent_) - a_shift - b.exponent_ + b_shift;
  // dividend * 2^64 / divisor, or * 2^63 when the dividend is the larger, lies
  // in [2^63, 2^64).
  WideQuotient division;
  if (dividend < divisor) {
    division = divide_normalised(dividend, 0, divisor);
    exponent -= 64;
  } else {
    division = divide_normalised(dividend >> 1, dividend << 63, divisor);
    exponent -= 63;
  }
  // The remainder as the round bit (half the divisor or more) and the sticky
  // bit (anything besides), which is all the rounding needs of it.
  const std::uint64_t rest = divisor - division.remainder;
  const bool round_bit = division.remainder >= rest;
  const bool sticky = round_bit ? division.remainder != rest : division.remainder != 0;
  const std::uint64_t below = (round_bit ? Extended::TOP_BIT : 0) | (sticky ? 1 : 0);
  return Extended::rounded(negative, division.quotient, below, exponent - 64);
}

Extended floor(Extended value) {
  if (!value.is_finite() || value.is_zero() || value.exponent_ >= 0) return value;
  using Kind = Extended::Kind;
  // Below 1 in magnitude: +0 or -1.
  if (value.exponent_ <= -64) {
    return value.negative_ ? Extended{Kind::finite, true, Extended::TOP_BIT, -63} : Extended{};
  }
  const int fraction_bits = -value.exponent_;
  const std::uint64_t fraction_mask = (std::uint64_t{1} << fraction_bits) - 1;
  if ((value.significand_ & fraction_mask) == 0) return value;
  std::uint64_t significand = value.significand_ & ~fraction_mask;
  int exponent = value.exponent_;
  if (value.negative_) {
    significand += std::uint64_t{1} << fraction_bits;
    if (significand == 0) {  // up to the next power of two
      significand = Extended::TOP_BIT;
      ++exponent;
    }
  }
  return {Kind::finite, value.negative_, significand, exponent};
}

std::partial_ordering operator<=>(Extended a, Extended b) {
  if (a.is_nan() || b.is_nan()) return std::partial_ordering::unordered;
  if (a.is_zero() && b.is_zero()) return std::partial_ordering::equivalent;
  if (a.negative_ != b.negative_) return a.negative_ ? std::partial_ordering::less : std::partial_ordering::greater;
  const int order = Extended::compare_magnitudes(a, b) * (a.negative_ ? -1 : 1);
  return order < 0 ? std::partial_ordering::less
                   : order > 0 ? std::partial_ordering::greater : std::partial_ordering::equivalent;
}

Single store_single(Extended value, int location) {
  if (value.is_nan()) error_stop(ErrorNumber::invalid_operation, location);
  if (value.is_infinite()) error_stop(ErrorNumber::overflow, location);
  if (value.is_zero()) return value.negative() ? -Single{0} : Single{0};
  const int shift = std::countl_zero(value.significand());
  const std::uint64_t significand = value.significand() << shift;
  // significand * 2^exponent as kept * 2^place, the dropped bits rounding it.
  long long place = static_cast<long long>(value.exponent()) - shift + (64 - SINGLE_SIGNIFICAND_BITS);
  int dropped = 64 - SINGLE_SIGNIFICAND_BITS;
  if (place < SINGLE_LOWEST_PLACE) {
    // The subnormal singles keep fewer bits; from 65 down nothing is left.
    dropped = static_cast<int>(std::min<long long>(dropped + (SINGLE_LOWEST_PLACE - place), 65));
    place = SINGLE_LOWEST_PLACE;
  }
  std::uint64_t kept = dropped >= 64 ? 0 : significand >> dropped;
  const std::uint64_t half = dropped == 65 ? 0 : std::uint64_t{1} << (dropped - 1);
  const std::uint64_t rest = dropped == 65 ? significand : significand & (half - 1);
  const bool round_bit = (significand & half) != 0;
  if (round_bit && (rest != 0 || (kept & 1) != 0)) ++kept;
  const std::optional<Single> stored = single_from_parts(value.negative(), kept, static_cast<int>(place));
  if (!stored) error_stop(ErrorNumber::overflow, location);
  return *stored;
}

Extended divide(Extended dividend, Extended divisor, int location) {
  if (divisor.is_zero()) error_stop(ErrorNumber::division_by_zero, location);
  return dividend / divisor;
}

}  // namespace console
