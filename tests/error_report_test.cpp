// The run-time error report: its exact cells, colour and where it leaves the cursor.
#include <gtest/gtest.h>

#include <string>

#include "console/error_report.h"
#include "console/run_time_error.h"
#include "console/text_screen.h"

namespace console {
namespace {

TEST(ErrorReport, CellsColourAndCursor) {
  TextScreen screen;
  screen.cls();
  // A colour other than 0x07, so that the attribute check below fails if the report takes over the
  // current one.
  screen.set_color(15, 1);
  // WORK ends mid-line, so the report has to move to row 11 by itself.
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
  // The report is 25 characters with its trailing blank, which leaves the cursor in column 26.
  EXPECT_EQ(screen.cursor_column(), static_cast<int>(expected.size()) + 1);
  EXPECT_EQ(screen.row_text(10).substr(29, 4), "WORK");
}

// The cursor stands behind 70 dashes on row 24, so the report's line start moves them up to row
// 23.
TEST(ErrorReport, OnTheLastRowItsNewLineScrolls) {
  TextScreen screen;
  screen.cls();
  screen.locate(24, 1);
  screen.print_text(std::string(70, '-'));
  write_error_report(screen, RunTimeError(ErrorNumber::division_by_zero, 201));
  // The 71st character would be the report's E had it run on behind the dashes.
  EXPECT_EQ(screen.row_text(23).substr(0, 71), std::string(70, '-') + " ");
  EXPECT_EQ(screen.row_text(24).substr(0, 26), "Error 11  at pgm-ctr: 201 ");
  EXPECT_EQ(screen.cursor_row(), 24);
}

}  // namespace
}  // namespace console
