// The number types: Extended (64-bit significand) to work in, Single to store in, and the one way between them.
#pragma once

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>

namespace console {

static_assert(std::numeric_limits<float>::is_iec559,
              "handicap stores its numbers as IEEE 754 single precision");
static_assert(std::numeric_limits<double>::is_iec559,
              "handicap's fractional constants are IEEE 754 double precision");

// Every stored number of the program.
using Single = float;

// How a Single is laid out, for the code that rounds into one: 24 significand
// bits with the hidden one; the last bit of the smallest subnormal stands at
// 2^-149, that of the largest finite Single at 2^104.
inline constexpr int SINGLE_SIGNIFICAND_BITS = 24;
inline constexpr int SINGLE_LOWEST_PLACE = -149;
inline constexpr int SINGLE_HIGHEST_PLACE = 104;

// The working format of every expression: a sign, a 64-bit significand and a
// binary exponent, the same on every machine and compiler.
//
// Values. A finite Extended is (-1)^sign * significand * 2^exponent with
//   normal:    2^63 <= significand < 2^64,  -16445 <= exponent <= 16320
//   subnormal: 0 < significand < 2^63,      exponent == -16445
//   zero:      significand == 0, with a sign (-0 == +0 in every comparison)
// so the largest is (2^64 - 1) * 2^16320 (about 1.19E+4932), the smallest
// normal 2^-16382 and the smallest of all 2^-16445. Beyond the finite values
// there are the two infinities and NaN; a NaN has no sign and no payload.
//
// Construction from a Single, a double or a whole number of up to 64 bits is
// exact, and implicit, so that constants and stored values mix freely with
// working values: Extended{a} * b, 0.9 * Extended{c}, Extended{n} * 3 + m.
//
// Arithmetic. +, -, * and / work out the exact result and round it once to
// 64 bits, to nearest with ties to the even significand. A result beyond the
// largest finite value is an infinity; a result below the smallest normal is
// rounded at the fixed scale 2^-16445 (gradual underflow), so it may lose
// digits or become a zero of its sign. The invalid cases give NaN (0 / 0,
// infinity - infinity, 0 * infinity, infinity / infinity), x / 0 gives an
// infinity for any other x, and NaN in gives NaN out. An exact zero sum is
// +0, and -0 only when both terms are -0. These are the results of the x87
// at its 64-bit precision with every exception masked.
//
// Examples, as significand * 2^exponent:
//   Extended{1} / 3                  -> 0xAAAAAAAAAAAAAAAB * 2^-65  (rounded up)
//   Extended{987} / 100              -> 0x9DEB851EB851EB85 * 2^-60
//   Extended{0.9}                    -> 0xE666666666666800 * 2^-64  (the double, exactly)
//   Extended{1} + 0x1p-64            -> 1                           (a tie, kept even)
//   Extended{1} + 0x1.8p-63          -> 0x8000000000000002 * 2^-63  (a tie, up to even)
//   floor(Extended{-2.5})            -> -3
//   Extended{0.0} / 0                -> NaN
//   Extended::largest() * 2          -> infinity
//   Extended::smallest() / 2         -> +0                          (a tie, kept even)
//   Extended::smallest() * 3 / 2     -> 2 * 2^-16445                (a tie, up to even)
class Extended {
 public:
  static constexpr int MIN_EXPONENT = -16445;  // of a subnormal and of the smallest normal
  static constexpr int MAX_EXPONENT = 16320;   // of the largest finite value

  constexpr Extended() = default;  // +0

  constexpr Extended(Single value) : Extended(from_binary(std::bit_cast<std::uint32_t>(value), 23, 8)) {}
  constexpr Extended(double value) : Extended(from_binary(std::bit_cast<std::uint64_t>(value), 52, 11)) {}

  template <std::integral Whole>
  constexpr Extended(Whole value) {
    const bool negative = value < 0;
    // The magnitude of the most negative value too, as the unsigned wrap.
    const auto magnitude = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                    : static_cast<std::uint64_t>(value);
    if (magnitude != 0) {
      const int shift = std::countl_zero(magnitude);
      *this = Extended(Kind::finite, negative, magnitude << shift, -shift);
    }
  }

  // ±significand * 2^exponent, rounded as a result of the arithmetic is: to
  // nearest even below the smallest normal, to an infinity beyond the largest.
  static Extended from_parts(bool negative, std::uint64_t significand, int exponent);

  static constexpr Extended largest() { return {Kind::finite, false, ~std::uint64_t{0}, MAX_EXPONENT}; }
  static constexpr Extended smallest_normal() { return {Kind::finite, false, TOP_BIT, MIN_EXPONENT}; }
  static constexpr Extended smallest() { return {Kind::finite, false, 1, MIN_EXPONENT}; }
  static constexpr Extended infinity() { return {Kind::infinite, false, 0, 0}; }
  static constexpr Extended nan() { return {Kind::nan, false, 0, 0}; }

  // The parts of a finite value, as in the table above; a zero has
  // significand 0. For an infinity only `negative` means anything.
  constexpr bool negative() const { return negative_; }
  constexpr std::uint64_t significand() const { return significand_; }
  constexpr int exponent() const { return exponent_; }

  constexpr bool is_finite() const { return kind_ == Kind::finite; }
  constexpr bool is_infinite() const { return kind_ == Kind::infinite; }
  constexpr bool is_nan() const { return kind_ == Kind::nan; }
  constexpr bool is_zero() const { return is_finite() && significand_ == 0; }

  friend Extended operator+(Extended a, Extended b);
  friend Extended operator-(Extended a, Extended b);
  friend Extended operator*(Extended a, Extended b);
  friend Extended operator/(Extended a, Extended b);
  friend constexpr Extended operator-(Extended a) {
    if (!a.is_nan()) a.negative_ = !a.negative_;
    return a;
  }

  // The largest whole number not above `value` (toward minus infinity):
  // floor(2.5) == 2, floor(-2.5) == -3, floor(-0.25) == -1, floor(0.25) == +0.
  // Zeros, infinities and NaN are their own floor.
  friend Extended floor(Extended value);

  // IEEE comparisons: -0 == +0, and NaN is unordered, even with itself.
  friend bool operator==(Extended a, Extended b) { return (a <=> b) == 0; }
  friend std::partial_ordering operator<=>(Extended a, Extended b);

 private:
  enum class Kind : std::uint8_t { finite, infinite, nan };
  static constexpr std::uint64_t TOP_BIT = std::uint64_t{1} << 63;

  constexpr Extended(Kind kind, bool negative, std::uint64_t significand, int exponent)
      : significand_(significand), exponent_(exponent), kind_(kind), negative_(negative) {}

  // The one rounding of every operation; see extended.cpp.
  static Extended rounded(bool negative, std::uint64_t high, std::uint64_t low, long long exponent);
  static int compare_magnitudes(Extended a, Extended b);

  // An IEEE binary format whose `fraction_bits` and `exponent_bits` fill
  // `bits` below the sign; every such value fits exactly.
  static constexpr Extended from_binary(std::uint64_t bits, int fraction_bits, int exponent_bits) {
    const bool negative = (bits >> (fraction_bits + exponent_bits)) != 0;
    const int exponent_mask = (1 << exponent_bits) - 1;
    const int biased = static_cast<int>(bits >> fraction_bits) & exponent_mask;
    std::uint64_t fraction = bits & ((std::uint64_t{1} << fraction_bits) - 1);
    if (biased == exponent_mask) return {fraction == 0 ? Kind::infinite : Kind::nan, fraction == 0 && negative, 0, 0};
    // A subnormal shares the scale of the smallest normal, without the hidden bit.
    if (biased != 0) fraction |= std::uint64_t{1} << fraction_bits;
    if (fraction == 0) return {Kind::finite, negative, 0, 0};
    const int bias = exponent_mask / 2;
    const int shift = std::countl_zero(fraction);
    return {Kind::finite, negative, fraction << shift, (biased == 0 ? 1 : biased) - bias - fraction_bits - shift};
  }

  std::uint64_t significand_ = 0;
  std::int32_t exponent_ = 0;
  Kind kind_ = Kind::finite;
  bool negative_ = false;
};

// ±significand * 2^place as a Single, for a significand already rounded to
// 24 bits (2^24 itself is the carry of rounding up) at a place from
// SINGLE_LOWEST_PLACE up, where alone it may be shorter (a subnormal); none
// for a value beyond the single range.
inline std::optional<Single> single_from_parts(bool negative, std::uint64_t significand, int place) {
  if (significand == std::uint64_t{1} << SINGLE_SIGNIFICAND_BITS) {
    significand >>= 1;
    ++place;
  }
  if (place > SINGLE_HIGHEST_PLACE) return std::nullopt;
  // A subnormal gets biased exponent 0; a normal one's hidden bit adds the 1
  // its biased exponent needs.
  const auto biased = static_cast<std::uint32_t>(place - SINGLE_LOWEST_PLACE);
  const std::uint32_t sign = negative ? 0x80000000u : 0;
  return std::bit_cast<Single>(sign | ((biased << (SINGLE_SIGNIFICAND_BITS - 1)) + static_cast<std::uint32_t>(significand)));
}

// Rounds `value` to single precision (nearest, ties to even, subnormal singles
// included) for storing. A NaN is an invalid operation (error 5) and a value
// beyond the single range, infinities included, an overflow (error 6); both
// end the program through error_stop with `location`. Underflow and inexact
// results pass silently:
//   Extended{1} + 0x1p-24           -> 1             (a tie, kept even)
//   Extended{1} + 0x1p-24 + 0x1p-60 -> 1 + 2^-23
//   3.40282356e38                   -> 3.40282347e38 (the largest single)
//   3.5e38                          -> error 6
//   Extended{0x1p-150}              -> 0             (a tie, kept even)
Single store_single(Extended value, int location);

// `dividend` / `divisor` in the working format; a zero divisor is error 11.
Extended divide(Extended dividend, Extended divisor, int location);

}  // namespace console
