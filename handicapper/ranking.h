// The ranking sort: the horses of the race in order of sort_key, highest first.
#pragma once

#include "console/extended.h"
#include "handicapper/race_data.h"

namespace handicapper {

// Where the running maximum starts at every rank position.
inline constexpr console::Single KEY_FLOOR = -999;
// Written into the key of a horse once it has its position.
inline constexpr console::Single KEY_TAKEN = -9999;

// Fills order(0..last_horse) with horse indexes by descending sort_key; of two
// equal keys the later-entered horse comes first. Every position names a
// different horse, whatever the keys. Consumes the keys: sort_key(0..last_horse)
// ends as KEY_TAKEN. Elements above last_horse are neither read nor written.
void rank_horses(HorseTable& horses);

}  // namespace handicapper
