// Conversions between Extended and the x87 80-bit long double, for the tests that take the hardware as reference.
//
// Where long double is another format (aarch64, Apple silicon) X87_REFERENCE
// is 0 and none of this exists; those tests are left out there.
#pragma once

#include <cfloat>

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
#define X87_REFERENCE 1

#include <cstdint>
#include <cstring>
#include <limits>

#include "console/extended.h"

namespace console::x87 {

// The x87 layout: bytes 0-7 the significand with its integer bit, bytes 8-9
// the sign and a 15-bit exponent biased by 16383 (0 for the subnormals, which
// share the scale of the smallest normal).
constexpr int BIAS_TO_SIGNIFICAND_SCALE = 16383 + 63;
constexpr int ALL_ONES = 0x7fff;

inline long double from_bits(std::uint64_t significand, std::uint16_t sign_and_exponent) {
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &significand, sizeof significand);
  std::memcpy(bytes + 8, &sign_and_exponent, sizeof sign_and_exponent);
  long double value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

inline Extended to_extended(long double value) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &value, sizeof bytes);
  std::uint64_t significand = 0;
  std::uint16_t sign_and_exponent = 0;
  std::memcpy(&significand, bytes, sizeof significand);
  std::memcpy(&sign_and_exponent, bytes + 8, sizeof sign_and_exponent);
  const bool negative = (sign_and_exponent & 0x8000) != 0;
  const int biased = sign_and_exponent & ALL_ONES;
  if (biased == ALL_ONES) {
    if ((significand << 1) != 0) return Extended::nan();
    return negative ? -Extended::infinity() : Extended::infinity();
  }
  if (significand == 0) return negative ? -Extended{} : Extended{};
  return Extended::from_parts(negative, significand, (biased == 0 ? 1 : biased) - BIAS_TO_SIGNIFICAND_SCALE);
}

inline long double to_long_double(Extended value) {
  if (value.is_nan()) return std::numeric_limits<long double>::quiet_NaN();
  if (value.is_infinite()) {
    return value.negative() ? -std::numeric_limits<long double>::infinity()
                            : std::numeric_limits<long double>::infinity();
  }
  const bool normal = (value.significand() >> 63) != 0;
  const int biased = normal ? value.exponent() + BIAS_TO_SIGNIFICAND_SCALE : 0;
  const auto sign = static_cast<std::uint16_t>(value.negative() ? 0x8000 : 0);
  return from_bits(value.significand(), static_cast<std::uint16_t>(sign | biased));
}

// The same value, or both NaN: what the program can tell apart (a NaN's sign
// and payload it cannot), with -0 and +0 kept apart.
inline bool same(Extended ours, long double hardware) {
  if (ours.is_nan()) return hardware != hardware;
  const Extended theirs = to_extended(hardware);
  if (theirs.is_nan()) return false;
  if (ours.is_zero() || theirs.is_zero()) {
    return ours.is_zero() && theirs.is_zero() && ours.negative() == theirs.negative();
  }
  return ours.negative() == theirs.negative() && ours.is_infinite() == theirs.is_infinite() &&
         ours.significand() == theirs.significand() && ours.exponent() == theirs.exponent();
}

}  // namespace console::x87

#else
#define X87_REFERENCE 0
#endif
