// The ranking sort, a selection by repeated maximum over at most twelve horses.
#include "handicapper/ranking.h"

#include <algorithm>
#include <array>

namespace handicapper {

void rank_horses(HorseTable& horses) {
  const auto last = static_cast<std::size_t>(horses.last_horse);
  // A typed key can be as low as KEY_TAKEN itself, so placed horses are
  // remembered apart from their keys.
  std::array<bool, HORSE_COUNT> placed{};
  for (std::size_t position = 0; position <= last; ++position) {
    // The maximum starts at the floor; negative figures typed at entry can put
    // every remaining key below it, and then it starts at the lowest of them
    // so that the position still gets a horse of its own.
    console::Single running = KEY_FLOOR;
    for (std::size_t j = 0; j <= last; ++j) {
      if (!placed[j]) running = std::min(running, horses.sort_key[j]);
    }
    std::size_t chosen = 0;
    for (std::size_t j = 0; j <= last; ++j) {
      // Greater-or-equal: of equal keys the later-entered horse wins.
      if (!placed[j] && horses.sort_key[j] >= running) {
        running = horses.sort_key[j];
        chosen = j;
      }
    }
    horses.order[position] = static_cast<console::Single>(chosen);
    horses.sort_key[chosen] = KEY_TAKEN;
    placed[chosen] = true;
  }
}

}  // namespace handicapper
