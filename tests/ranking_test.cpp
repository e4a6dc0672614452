// The ranking sort: descending keys, ties, the keys consumed, a distinct horse at every position.
//
// On ties the later-entered horse comes first; every position gets a horse of
// its own whatever the keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "handicapper/ranking.h"

namespace handicapper {
namespace {

struct Case {
  const char* what;
  std::vector<float> keys;
  std::vector<float> order;
};

// The cases run one after another on the same table, as the races and the
// three rankings of a race do, so each also shows that nothing of an earlier
// call carries over and that elements above last_horse stay as they were.
const std::vector<Case> CASES = {
    {"the example", {5, 9, 7, 5}, {1, 2, 3, 0}},
    {"twelve horses", {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8}, {5, 11, 7, 10, 8, 4, 2, 9, 0, 6, 3, 1}},
    {"one horse", {42}, {0}},
    {"all equal", {0, 0, 0, 0}, {3, 2, 1, 0}},
    {"ascending", {1, 2, 3}, {2, 1, 0}},
    {"the floor itself is chosen", {-999, -999, 0.5f}, {2, 1, 0}},
    {"singles differing in the last bit", {1.0f, 1.00000012f, 0.99999994f}, {1, 0, 2}},
    {"keys below the floor", {-5000, -2000, 10}, {2, 1, 0}},
    {"every key below the floor", {-1000, -3000, -1000, -2000}, {2, 0, 3, 1}},
    {"keys as low as the taken mark", {-9999, -20000, -9999}, {2, 0, 1}},
    {"floor and below mixed", {-1000, -999, -1e30f, 7}, {3, 1, 0, 2}},
};

TEST(RankHorses, OrdersByDescendingKeyWithLaterHorsesFirstOnTies) {
  HorseTable horses;
  horses.sort_key.fill(123);
  horses.order.fill(77);
  std::size_t widest = 0;
  for (const Case& c : CASES) {
    const std::size_t count = c.keys.size();
    HorseNumbers keys_before = horses.sort_key;
    HorseNumbers order_before = horses.order;
    std::copy(c.keys.begin(), c.keys.end(), horses.sort_key.begin());
    horses.last_horse = static_cast<int>(count) - 1;

    rank_horses(horses);

    EXPECT_EQ(std::vector<float>(horses.order.begin(), horses.order.begin() + static_cast<long>(count)), c.order)
        << c.what;
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(horses.sort_key[i], KEY_TAKEN) << c.what << ", key " << i;
    for (std::size_t i = count; i < HORSE_COUNT; ++i) {
      EXPECT_EQ(horses.sort_key[i], keys_before[i]) << c.what << ", key " << i;
      EXPECT_EQ(horses.order[i], order_before[i]) << c.what << ", order " << i;
    }
    widest = std::max(widest, count);
  }
  EXPECT_EQ(widest, HORSE_COUNT);
}

}  // namespace
}  // namespace handicapper
