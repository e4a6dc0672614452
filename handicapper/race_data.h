// The race data every screen of the handicapper reads or fills: RaceHeader, HorseTable, EntryValues.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <string>

#include "console/extended.h"

namespace handicapper {

// The race being handicapped. Track and date are typed once per run; a further
// race changes only the race number.
struct RaceHeader {
  std::string track_name;
  std::string race_date;
  console::Single race_number = 0;
};

inline constexpr int MAX_HORSE_INDEX = 11;
inline constexpr std::size_t HORSE_COUNT = MAX_HORSE_INDEX + 1;

using HorseNumbers = std::array<console::Single, HORSE_COUNT>;

// Parallel arrays over horse indexes 0 to MAX_HORSE_INDEX. In name, the
// measures, sort_key and composite_score element k is the k-th horse entered;
// in order and the saved orders element k is rank position k (0 the best) and
// holds a horse index as a whole number. Each race writes over the table from
// index 0, and nothing reads an element above last_horse.
struct HorseTable {
  std::array<std::string, HORSE_COUNT> name;
  HorseNumbers dollars_per_race{};
  HorseNumbers finish_factor{};
  HorseNumbers sort_key{};
  HorseNumbers order{};
  HorseNumbers dollar_order{};
  HorseNumbers finish_order{};
  HorseNumbers composite_score{};
  HorseNumbers composite_order{};
  // The index of the horse being entered; after the entry, of the last horse.
  int last_horse = 0;
};

// A horse index kept in one of the order arrays, rounded to the nearest whole
// number (ties to even) before it is used.
inline std::size_t horse_index(console::Single stored) {
  return static_cast<std::size_t>(std::lrint(stored));
}

// What was typed for the horse being entered; each horse overwrites it, so
// after the entry winnings is that of the last horse accepted.
struct EntryValues {
  console::Single races_run = 0;
  console::Single winnings = 0;
  console::Single firsts = 0;
  console::Single seconds = 0;
  console::Single thirds = 0;
};

// Everything the program keeps from screen to screen, made once after the
// title screen with every number 0 and every text empty.
struct RaceState {
  RaceHeader header;
  HorseTable horses;
  EntryValues entry;
};

}  // namespace handicapper
