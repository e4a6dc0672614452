// The number display format: digits, forms, carries, signs, ties, the header's examples, where print_number writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "console/number_format.h"
#include "console/run_time_error.h"
#include "console/text_screen.h"
#include "tests/support/run_time_errors.h"

namespace console {
namespace {

// The neighbours of a value other than 0, one step toward zero and one away.
Extended toward_zero(Extended value) {
  // 2^63 is the smallest significand with the top bit set, so subtracting 1 would clear that bit.
  // The value just below has all 64 bits set and an exponent one lower: toward_zero(1) is 1 -
  // 2^-64.
  if (value.significand() == std::uint64_t{1} << 63) {
    return Extended::from_parts(value.negative(), ~std::uint64_t{0}, value.exponent() - 1);
  }
  // The sign is carried over unchanged, so the step shrinks the magnitude on both sides of zero:
  // toward_zero(-10) lies just above -10.
  return Extended::from_parts(value.negative(), value.significand() - 1, value.exponent());
}

Extended away_from_zero(Extended value) {
  // Adding 1 to a significand of all ones would wrap to 0. The next magnitude is 2^63 with the
  // exponent one higher.
  if (value.significand() == ~std::uint64_t{0}) {
    return Extended::from_parts(value.negative(), std::uint64_t{1} << 63, value.exponent() + 1);
  }
  return Extended::from_parts(value.negative(), value.significand() + 1, value.exponent());
}

struct Case {
  const char* label;
  // Numbers in the tables convert to this type from the type they are written in, so 0.1f brings
  // the error of the nearest single along. A value that needs more than a double's 53 bits, such
  // as 9999999999999999.5, has to be built by Extended arithmetic, or it would be rounded before
  // the test sees it.
  Extended value;
  const char* text;
};

void expect_texts(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(format_number(c.value), c.text);
  }
}

// Each value both as a stored single and as the extended result of an
// expression; "" where the program has no single of it to show.
TEST(NumberFormat, SingleAndExpressionValues) {
  struct Row {
    const char* label;
    Extended expression;
    const char* as_single;
    const char* as_expression;
  };
  // The two texts differ where a single cannot hold the value. 21 / 10 in Extended rounds to 2.1
  // at 16 digits, while the nearest single is 2.099999904632568; 12.5 is exact in both and shows
  // alike.
  const Row rows[] = {
      {"0", 0, " 0 ", " 0 "},
      {"1", 1, " 1 ", " 1 "},
      {"-1", -1, "-1 ", "-1 "},
      {"0.5", Extended{1} / 2, " .5 ", " .5 "},
      {"-0.5", Extended{-1} / 2, "-.5 ", "-.5 "},
      {"12.5", Extended{25} / 2, " 12.5 ", " 12.5 "},
      {"1234567", 1234567, " 1234567 ", " 1234567 "},
      {"12345678", 12345678, " 12345678 ", " 12345678 "},
      {"0.1", Extended{1} / 10, " .1000000014901161 ", " .1 "},
      {"2.1", Extended{21} / 10, " 2.099999904632568 ", " 2.1 "},
      {"0.05", Extended{5} / 100, " 5.000000074505806E-002 ", " 5E-002 "},
      {"0.001", Extended{1} / 1000, " 1.000000047497451E-003 ", " 1E-003 "},
      {"1E-5", Extended{1} / 100000, " 9.999999747378752E-006 ", " 1E-005 "},
      {"100/3", Extended{100} / 3, " 33.33333206176758 ", " 33.33333333333333 "},
      {"2/3", Extended{2} / 3, " .6666666865348816 ", " .6666666666666667 "},
      {"-2/3", Extended{-2} / 3, "-.6666666865348816 ", "-.6666666666666667 "},
      {"1234.56", Extended{123456} / 100, " 1234.56005859375 ", " 1234.56 "},
      {"176357/100", Extended{176357} / 100, "", " 1763.57 "},
      {"3333333/1000", Extended{3333333} / 1000, "", " 3333.333 "},
      {"1E15", 1e15, " 999999986991104 ", " 1000000000000000 "},
      {"1E16", 1e16, " 1.000000027256422E+016 ", " 1E+016 "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(format_number(row.expression), row.as_expression);
    // An empty text skips only the single; the expression above is checked for every row.
    if (*row.as_single != '\0') {
      EXPECT_EQ(format_number(store_single(row.expression, 0)), row.as_single);
    }
  }
}

TEST(NumberFormat, FormBoundariesAndCarries) {
  // The exponent before rounding chooses the form: fixed from 10^-1 up to below 10^16, otherwise
  // the exponent form. Just below 0.1 the first digit stands at 10^-2, so the carry gives 1E-001
  // and not .1. 10^16 - 0.5 starts at 10^15, stays fixed and grows to 17 digits, while 10^16
  // itself is 1E+016.
  expect_texts({
      {"0.1 exactly the fixed form's start", Extended{1} / 10, " .1 "},
      {"0.09 below it", Extended{9} / 100, " 9E-002 "},
      {"just below 0.1, carried", Extended{9999999999999999999u} / 1e20, " 1E-001 "},
      {"just below 0.01, carried", Extended{9999999999999999999u} / 1e21, " 1E-002 "},
      {"just below 1, carried", toward_zero(1), " 1 "},
      {"just below 10, carried", toward_zero(10), " 10 "},
      {"just below -10, carried", toward_zero(-10), "-10 "},
      {"9999999.5", 9999999.5, " 9999999.5 "},
      {"10^15", 1e15, " 1000000000000000 "},
      {"10^16", 1e16, " 1E+016 "},
      {"10^16 - 0.5 carries to 17 digits", Extended{1e16} - 0.5, " 10000000000000000 "},
      {"just below 10^20, carried", toward_zero(1e20), " 1E+020 "},
      {"negative zero", -0.0, " 0 "},
      {"largest Extended", Extended::largest(), " 1.189731495357232E+4932 "},
      {"smallest normal Extended", Extended::smallest_normal(), " 3.362103143112094E-4932 "},
      {"smallest Extended", Extended::smallest(), " 3.645199531882475E-4951 "},
      {"largest single", std::numeric_limits<Single>::max(), " 3.402823466385289E+038 "},
      {"smallest single", std::numeric_limits<Single>::denorm_min(), " 1.401298464324817E-045 "},
      {"a subnormal single", 3 * std::numeric_limits<Single>::denorm_min(), " 4.203895392974451E-045 "},
  });
}

// Values with exactly 17 significant digits, the last a 5: the 16th digit
// decides, and stays when it is even.
TEST(NumberFormat, TiesGoToTheEvenDigit) {
  // 2^-24 has the digits 59604644775390625: the 16th is 2, even, so the final 5 is dropped. One
  // step further from zero it is no longer a tie and the 2 becomes 3. The whole numbers ending in
  // 5 are written as integers because a double cannot hold odd numbers of that size.
  expect_texts({
      {"fixed, even stays", 1234567890123456.5, " 1234567890123456 "},
      {"fixed, odd goes up", 1234567890123457.5, " 1234567890123458 "},
      {"fixed, tie carrying to 17 digits", Extended{9999999999999999} + 0.5, " 10000000000000000 "},
      {"exponent form, even stays", Extended{10000000000000005}, " 1E+016 "},
      {"exponent form, odd goes up", Extended{10000000000000015}, " 1.000000000000002E+016 "},
      {"2^-24 = 5.9604644775390625E-8", 0x1p-24, " 5.960464477539062E-008 "},
      {"just above that tie", away_from_zero(0x1p-24), " 5.960464477539063E-008 "},
  });
}

TEST(NumberFormat, HeaderExamplesHold) {
  expect_texts({
      {"0", 0, " 0 "},
      {"Extended{-1} / 2", Extended{-1} / 2, "-.5 "},
      {"12.5", 12.5, " 12.5 "},
      {"Extended{5} / 100", Extended{5} / 100, " 5E-002 "},
      {"0.1f", 0.1f, " .1000000014901161 "},
      {"Extended{1e16}", Extended{1e16}, " 1E+016 "},
      {"Extended{1e16} - 0.5", Extended{1e16} - 0.5, " 10000000000000000 "},
      {"largest Extended", Extended::largest(), " 1.189731495357232E+4932 "},
  });
  // Infinities and NaN have no display text, and format_number answers with an empty string
  // instead of raising an error. print_number turns the same values into error 6.
  EXPECT_EQ(format_number(Extended::infinity()), "");
  EXPECT_EQ(format_number(-Extended::infinity()), "");
  EXPECT_EQ(format_number(Extended::nan()), "");
}

TEST(PrintNumber, TextThatWouldCrossColumn80StartsOnTheNextRow) {
  TextScreen screen;
  screen.locate(5, 74);
  print_number(screen, Extended{5} / 100);  // " 5E-002 ", 8 characters: 73 + 8 > 80
  // No part of the number stays behind: it moves to the next row whole, its leading blank
  // included.
  EXPECT_EQ(screen.row_text(5), std::string(80, ' '));
  EXPECT_EQ(screen.row_text(6).substr(0, 9), " 5E-002  ");
  EXPECT_EQ(screen.cursor_row(), 6);
  EXPECT_EQ(screen.cursor_column(), 9);
}

TEST(PrintNumber, TextEndingInColumn80LeavesTheCursorOnTheNextRow) {
  TextScreen screen;
  // One column further left than in the test before: 72 + 8 = 80 just fits, so the number stays on
  // row 5. The two tests together fix the limit from both sides.
  screen.locate(5, 73);
  print_number(screen, Extended{5} / 100);
  EXPECT_EQ(screen.row_text(5).substr(72), " 5E-002 ");
  // Only the cursor has moved on to row 6; nothing is written there.
  EXPECT_EQ(screen.row_text(6), std::string(80, ' '));
  EXPECT_EQ(screen.cursor_row(), 6);
  EXPECT_EQ(screen.cursor_column(), 1);
}

TEST(PrintNumber, NonFiniteValueIsErrorSixAndWritesNothing) {
  for (const Extended value : {Extended::infinity(), -Extended::infinity(),
                               Extended::nan()}) {
    TextScreen screen;
    screen.locate(3, 10);
    // Read after locate, so that placing the cursor does not count as a change made by
    // print_number.
    const auto revision = screen.revision();
    SCOPED_TRACE(value.is_nan() ? "NaN" : "an infinity");
    testing::expect_run_time_error(ErrorNumber::overflow, error_location::PRINT_NUMBER,
                                   [&] { print_number(screen, value); });
    // The error must come before any output or move to a new row, so both the screen's revision
    // and the cursor are compared.
    EXPECT_EQ(screen.revision(), revision);
    EXPECT_EQ(screen.cursor_row(), 3);
    EXPECT_EQ(screen.cursor_column(), 10);
  }
}

}  // namespace
}  // namespace console
