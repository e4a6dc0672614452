// BigInteger: exact unsigned whole numbers of a few thousand digits, and small_quotient.
//
// small_quotient is the one division the number conversions need: a quotient
// that fits in 64 bits, with the remainder judged against half the divisor for
// rounding.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace console {

class BigInteger {
 public:
  // 12288 bits: room for 5^4967 times a 64-bit significand, the largest
  // product the display of the smallest Extended needs.
  static constexpr int CAPACITY = 192;  // 64-bit limbs

  constexpr BigInteger() = default;
  constexpr explicit BigInteger(std::uint64_t value) {
    if (value != 0) {
      limbs_[0] = value;
      size_ = 1;
    }
  }

  // 5^exponent for 0 <= exponent <= MAX_FIVE_EXPONENT.
  static BigInteger power_of_five(int exponent);
  static constexpr int MAX_FIVE_EXPONENT = 4991;

  void multiply(std::uint64_t factor);
  void multiply(std::span<const std::uint64_t> factor);
  void multiply(const BigInteger& factor) { multiply(factor.limbs()); }
  void shift_left(int bits);
  // Requires *this >= subtrahend.
  void subtract(const BigInteger& subtrahend);

  bool is_zero() const { return size_ == 0; }
  int bit_length() const;
  // The 64 bits starting at bit `from`; bits above the top read as 0.
  std::uint64_t bits64(int from) const;
  std::span<const std::uint64_t> limbs() const { return {limbs_.data(), static_cast<std::size_t>(size_)}; }

  // -1, 0 or 1 as a is below, equal to or above b.
  friend int compare(const BigInteger& a, const BigInteger& b);

 private:
  void trim() {
    while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
  }
  void grow_to(int size);

  std::array<std::uint64_t, CAPACITY> limbs_{};
  int size_ = 0;  // limbs in use; the top one is not 0
};

// What is left after a division, measured against half the divisor.
enum class Remainder { zero, below_half, half, above_half };

struct SmallQuotient {
  std::uint64_t quotient = 0;
  Remainder remainder = Remainder::zero;
};

// dividend / divisor, for a divisor other than 0 and a quotient below 2^64.
SmallQuotient small_quotient(const BigInteger& dividend, const BigInteger& divisor);

}  // namespace console
