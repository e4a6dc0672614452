// The working number type's checked steps: store_single's rounding and errors, and the checked division.
#include <gtest/gtest.h>

#include <limits>

#include "console/extended.h"
#include "console/run_time_error.h"

namespace console {
namespace {

TEST(StoreSingle, RoundsToNearestEvenAndReportsWhatCannotBeStored) {
  EXPECT_EQ(store_single(1.1L, 0), 1.1f);
  // Halfway between 1 and the next single: ties go to the even significand.
  EXPECT_EQ(store_single(1.0L + 0x1p-24L, 0), 1.0f);
  EXPECT_EQ(store_single(1.0L + 0x1p-24L + 0x1p-60L, 0), 1.0f + 0x1p-23f);
  EXPECT_EQ(store_single(1e-50L, 0), 0.0f);  // underflow is silent
  EXPECT_EQ(store_single(3.40282356e38L, 0), 3.40282347e38f);  // rounds down to the largest

  const auto error_of = [](Extended value) {
    try {
      store_single(value, 0);
    } catch (const RunTimeError& error) {
      return static_cast<int>(error.number());
    }
    return 0;
  };
  EXPECT_EQ(error_of(3.5e38L), 6);
  EXPECT_EQ(error_of(-1e300L), 6);
  EXPECT_EQ(error_of(std::numeric_limits<Extended>::infinity()), 6);
  EXPECT_EQ(error_of(std::numeric_limits<Extended>::quiet_NaN()), 5);
}

TEST(Divide, ZeroDivisorIsErrorEleven) {
  EXPECT_EQ(divide(987, 100, 0), 987.0L / 100);
  try {
    divide(1, 0, 7);
    FAIL() << "no error";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.number(), ErrorNumber::division_by_zero);
    EXPECT_EQ(error.location(), 7);
  }
}

}  // namespace
}  // namespace console
