// The items of a typed line: text items, number items and their separators, and the overflow.
//
// Text items with their blanks, quotes and commas; number items with their
// separators.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "console/line_items.h"
#include "console/run_time_error.h"
#include "tests/support/run_time_errors.h"

namespace console {
namespace {

std::string text_of(std::string_view line) {
  constexpr std::array kinds{ItemKind::text};
  return std::get<std::string>(take_items(line, kinds)[0]);
}

std::array<Single, 3> three_numbers_of(std::string_view line) {
  constexpr std::array kinds{ItemKind::number, ItemKind::number, ItemKind::number};
  const auto values = take_items(line, kinds);
  return {std::get<Single>(values[0]), std::get<Single>(values[1]), std::get<Single>(values[2])};
}

TEST(TextItem, Cases) {
  struct Case {
    std::string_view line;
    std::string_view item;
  };
  const Case cases[] = {
      {"", ""},
      {"   ", ""},
      {"  MISTY GLEN  ", "MISTY GLEN  "},        // leading blanks go, trailing stay
      {"LUCKY STAR, II", "LUCKY STAR"},          // cut at the comma
      {"\"LUCKY STAR, II\"", "LUCKY STAR, II"},  // quotes keep commas
      {"\"LUCKY STAR, II", "LUCKY STAR, II"},    // no closing quote: to the end
      {"  \"  SPACED \"  ", "  SPACED "},
      {"\"\"", ""},
      {",REST", ""},
      {" Y", "Y"},
      {"Y ", "Y "},
      {"\t\n Y", "Y"},  // a tab and a line feed are blanks too, though the editor never admits them
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line));
    EXPECT_EQ(text_of(c.line), c.item);
  }
}

TEST(TextItem, OnlyOneCommaIsTakenBetweenItems) {
  constexpr std::array kinds{ItemKind::text, ItemKind::text, ItemKind::text};
  const auto values = take_items("\"A\" , B,,C", kinds);
  EXPECT_EQ(std::get<std::string>(values[0]), "A");
  EXPECT_EQ(std::get<std::string>(values[1]), "B");
  EXPECT_EQ(std::get<std::string>(values[2]), "");
}

TEST(NumberItems, ThreeOnALine) {
  struct Case {
    std::string_view line;
    std::array<Single, 3> numbers;
  };
  const Case cases[] = {
      {"", {0, 0, 0}},
      {"1 2 3", {1, 2, 3}},
      {"1,2", {1, 2, 0}},
      {"1,,3", {1, 0, 3}},
      {" 1 , 2 , 3 ", {1, 2, 3}},
      {"1X,2,3", {1, 0, 0}},  // X can begin no number and blocks the rest
      {"1 2 3 4", {1, 2, 3}},
      {"-1 .5 2E1", {-1, 0.5f, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line));
    EXPECT_EQ(three_numbers_of(c.line), c.numbers);
  }
}

TEST(NumberItems, TooLargeIsErrorSixAfterTheWholeLine) {
  testing::expect_run_time_error(ErrorNumber::overflow, error_location::NUMBER_ITEM, [] { three_numbers_of("1 1E39 2"); });
}

}  // namespace
}  // namespace console
