// The run-time error report: its exact cells, colour and where it leaves the cursor.
#include <gtest/gtest.h>

#include <string>

#include "console/extended.h"
#include "console/run_time_error.h"
#include "console/text_screen.h"

namespace console {
namespace {

TEST(ErrorReport, CellsColourAndCursor) {
  TextScreen screen;
  screen.cls();
  screen.set_color(15, 1);
  screen.locate(10, 30);
  screen.print_text("WORK");
  write_error_report(screen, RunTimeError(ErrorNumber::overflow, 104));
  const std::string expected = "Error 6  at pgm-ctr: 104 ";
  EXPECT_EQ(screen.row_text(11).substr(0, expected.size()), expected);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(screen.cell(11, static_cast<int>(i) + 1).attribute.bits, 0x07) << "column " << i + 1;
  }
  // No new line after the report.
  EXPECT_EQ(screen.cursor_row(), 11);
  EXPECT_EQ(screen.cursor_column(), static_cast<int>(expected.size()) + 1);
  EXPECT_EQ(screen.row_text(10).substr(29, 4), "WORK");
}

TEST(ErrorReport, OnTheLastRowItsNewLineScrolls) {
  TextScreen screen;
  screen.cls();
  screen.locate(24, 1);
  screen.print_text(std::string(70, '-'));
  write_error_report(screen, RunTimeError(ErrorNumber::division_by_zero, 201));
  EXPECT_EQ(screen.row_text(23).substr(0, 71), std::string(70, '-') + " ");
  EXPECT_EQ(screen.row_text(24).substr(0, 26), "Error 11  at pgm-ctr: 201 ");
  EXPECT_EQ(screen.cursor_row(), 24);
}

TEST(StoreSingle, RoundsToNearestEvenAndReportsWhatCannotBeStored) {
  EXPECT_EQ(store_single(Extended{11} / 10, 0), 1.1f);
  // Halfway between 1 and the next single: ties go to the even significand.
  EXPECT_EQ(store_single(Extended{1} + 0x1p-24, 0), 1.0f);
  EXPECT_EQ(store_single(Extended{1} + 0x1p-24 + 0x1p-60, 0), 1.0f + 0x1p-23f);
  EXPECT_EQ(store_single(1e-50, 0), 0.0f);  // underflow is silent
  EXPECT_EQ(store_single(3.40282356e38, 0), 3.40282347e38f);  // rounds down to the largest

  const auto error_of = [](Extended value) {
    try {
      store_single(value, 0);
    } catch (const RunTimeError& error) {
      return static_cast<int>(error.number());
    }
    return 0;
  };
  EXPECT_EQ(error_of(3.5e38), 6);
  EXPECT_EQ(error_of(-1e300), 6);
  EXPECT_EQ(error_of(std::numeric_limits<Extended>::infinity()), 6);
  EXPECT_EQ(error_of(std::numeric_limits<Extended>::quiet_NaN()), 5);
}

TEST(Divide, ZeroDivisorIsErrorEleven) {
  EXPECT_EQ(divide(987, 100, 0), Extended{987} / 100);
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
