// The pick: the composite leader and the horses within nine tenths of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handicapper/pick.h"
#include "handicapper/ranking.h"
#include "tests/handicapper_screens.h"

namespace handicapper {
namespace {

using testing::row_of;
using testing::trimmed_row;

// Feeds tables of composite scores through rank_horses and show_pick, then compares the whole
// screen with the names expected. The table index of a score is the horse's number, so a tie is
// seen to go to the later entry. The ranking has to run first, because its order is stored as the
// composite order before the pick is shown.
struct Case {
  const char* what;
  std::vector<float> scores;  // composite scores of horses H0, H1, ... in entry order
  std::vector<std::string> named;  // the leader first, then the "AND " lines
};

// 9.0000010f is the next single above 9, so 9 and its neighbour pin the edge to one step. With a
// top of -10 nine tenths is -9, above the top itself, so even the tied -10 falls short.
const std::vector<Case> CASES = {
    {"one horse", {5}, {"H0"}},
    {"exactly nine tenths of the top falls short", {10, 9}, {"H0"}},
    {"nine tenths of 100", {100, 90}, {"H0"}},
    {"just above nine tenths", {10, 9.0000010f}, {"H0", "H1"}},
    {"the list ends below nine tenths", {100, 95, 89.99f, 92}, {"H0", "H1", "H3"}},
    {"a tie with the top", {7, 7}, {"H1", "H0"}},
    {"all zero", {0, 0, 0}, {"H2", "H1", "H0"}},
    {"a negative top names no other horse", {-10, -10, -20}, {"H1"}},
    {"twelve that all qualify", std::vector<float>(12, 50),
     {"H11", "H10", "H9", "H8", "H7", "H6", "H5", "H4", "H3", "H2", "H1", "H0"}},
};

TEST(ShowPick, NamesTheLeaderAndEveryHorseWithinPickRatio) {
  for (const Case& c : CASES) {
    HorseTable horses;
    // The index of the last horse, not the count: two scores give 1.
    horses.last_horse = static_cast<int>(c.scores.size()) - 1;
    for (std::size_t i = 0; i < c.scores.size(); ++i) {
      horses.name[i] = "H" + std::to_string(i);
      horses.composite_score[i] = c.scores[i];
      horses.sort_key[i] = c.scores[i];
    }
    rank_horses(horses);
    horses.composite_order = horses.order;

    console::TextScreen screen;
    // Old text that must be gone afterwards, since all 25 rows are compared.
    screen.print_text("LAST RANKING SCREEN");
    show_pick(screen, horses);

    std::vector<std::string> expected(25, "");
    // Index 9 is screen row 10; twelve names fill rows 10 to 21 and leave the cursor on row 22.
    expected[9] = row_of({{20, "PERSONALLY, I LIKE " + c.named[0]}});
    for (std::size_t i = 1; i < c.named.size(); ++i) expected[9 + i] = row_of({{30, "AND " + c.named[i]}});
    EXPECT_EQ(testing::trimmed_rows(screen, 1, 25), expected) << c.what;
    EXPECT_EQ(screen.cursor_row(), 10 + static_cast<int>(c.named.size())) << c.what;
    EXPECT_EQ(screen.cursor_column(), 1) << c.what;
  }
}

}  // namespace
}  // namespace handicapper
