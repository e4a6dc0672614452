// The horse entry: enter_horses, which takes the field of a race horse by horse.
#pragma once

#include "console/console.h"
#include "handicapper/race_data.h"

namespace handicapper {

// Counting steps of the pause after a horse is turned away.
inline constexpr long REJECT_PAUSE_STEPS = 1000;

// Takes horses from the row the cursor stands on until "N" is answered to the
// more-horses question; on return indexes 0 to last_horse of name,
// dollars_per_race and finish_factor hold the accepted horses in entry order.
// Expects last_horse to be 0.
void enter_horses(console::Console& console, HorseTable& horses, EntryValues& entry);

}  // namespace handicapper
