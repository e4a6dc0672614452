// ExactRatio: the ratio m * 5^s * 2^t of whole numbers and its quotient rounded to nearest, ties to even.
#include "console/exact_ratio.h"

namespace console {
namespace {

bool rounds_up(std::uint64_t quotient, Remainder remainder) {
  return remainder == Remainder::above_half || (remainder == Remainder::half && (quotient & 1) != 0);
}

// The remainder of quotient / radix, given the remainder `below` that the
// quotient itself already left: the dropped digit and the older remainder
// together.
Remainder remainder_after_dropping(std::uint64_t digit, std::uint64_t radix, Remainder below) {
  const std::uint64_t half = radix / 2;
  if (digit > half) return Remainder::above_half;
  if (digit == half) return below == Remainder::zero ? Remainder::half : Remainder::above_half;
  return (digit == 0 && below == Remainder::zero) ? Remainder::zero : Remainder::below_half;
}

}  // namespace

ExactRatio::ExactRatio(std::uint64_t value, int fives, int twos) : numerator_(value) {
  if (fives >= 0) {
    numerator_.multiply(BigInteger::power_of_five(fives));
  } else {
    denominator_ = BigInteger::power_of_five(-fives);
  }
  scale_by_two(twos);
}

void ExactRatio::scale_by_two(int twos) {
  if (twos >= 0) {
    numerator_.shift_left(twos);
  } else {
    denominator_.shift_left(-twos);
  }
}

RoundedQuotient ExactRatio::rounded_quotient(std::uint64_t limit, std::uint64_t radix) const {
  SmallQuotient scaled = small_quotient(numerator_, denominator_);
  const bool dropped = scaled.quotient >= limit;
  if (dropped) {
    scaled.remainder = remainder_after_dropping(scaled.quotient % radix, radix, scaled.remainder);
    scaled.quotient /= radix;
  }
  return {scaled.quotient + (rounds_up(scaled.quotient, scaled.remainder) ? 1 : 0), dropped};
}

}  // namespace console
