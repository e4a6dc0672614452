// ExactRatio: a number as the quotient of two whole numbers, and that quotient rounded, for the two exact conversions.
//
// Reading a decimal number and displaying one both write the value as
// m * 5^s * 2^t, divide out a quotient of a known number of digits and round
// it once, to nearest with ties to even.
#pragma once

#include <cstdint>

#include "console/big_integer.h"

namespace console {

struct RoundedQuotient {
  std::uint64_t value = 0;     // `limit` itself when the rounding carried
  bool digit_dropped = false;  // the quotient had one digit more than `limit`
};

class ExactRatio {
 public:
  // value * 5^fives * 2^twos, exactly; either exponent may be negative.
  ExactRatio(std::uint64_t value, int fives, int twos);

  // Times 2^twos, of either sign.
  void scale_by_two(int twos);

  // The ratio lies in (2^(m - 1), 2^(m + 1)) for this m.
  int magnitude() const { return numerator_.bit_length() - denominator_.bit_length(); }

  // The quotient, known to be below radix * limit (radix 2 or 10), rounded:
  // one of `limit` or more first gives its last digit to the remainder.
  RoundedQuotient rounded_quotient(std::uint64_t limit, std::uint64_t radix) const;

 private:
  BigInteger numerator_;
  BigInteger denominator_{1};
};

}  // namespace console
