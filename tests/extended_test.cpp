// The working number type's checked steps: store_single's rounding and errors, and the checked division.
#include <gtest/gtest.h>

#include <limits>

#include "console/extended.h"
#include "console/run_time_error.h"
#include "tests/support/run_time_errors.h"

namespace console {
namespace {

TEST(StoreSingle, RoundsToNearestEvenAndReportsWhatCannotBeStored) {
  EXPECT_EQ(store_single(1.1L, 0), 1.1f);
  // Halfway between 1 and the next single: ties go to the even significand.
  EXPECT_EQ(store_single(1.0L + 0x1p-24L, 0), 1.0f);
  EXPECT_EQ(store_single(1.0L + 0x1p-24L + 0x1p-60L, 0), 1.0f + 0x1p-23f);
  EXPECT_EQ(store_single(1e-50L, 0), 0.0f);  // underflow is silent
  EXPECT_EQ(store_single(3.40282356e38L, 0), 3.40282347e38f);  // rounds down to the largest

  struct Case {
    const char* what;
    Extended value;
    ErrorNumber error;
  };
  const Case cases[] = {
      {"just beyond the largest single", 3.5e38L, ErrorNumber::overflow},
      {"far below the lowest single", -1e300L, ErrorNumber::overflow},
      {"infinity", std::numeric_limits<Extended>::infinity(), ErrorNumber::overflow},
      {"NaN", std::numeric_limits<Extended>::quiet_NaN(), ErrorNumber::invalid_operation},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::expect_run_time_error(c.error, 3, [&] { store_single(c.value, 3); });
  }
}

TEST(Divide, ZeroDivisorIsErrorEleven) {
  EXPECT_EQ(divide(987, 100, 0), 987.0L / 100);
  testing::expect_run_time_error(ErrorNumber::division_by_zero, 7, [] { divide(1, 0, 7); });
}

}  // namespace
}  // namespace console
