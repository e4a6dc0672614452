// The pick: the composite leader and every horse close enough behind it.
#pragma once

#include "console/text_screen.h"
#include "handicapper/race_data.h"

namespace handicapper {

// The share of the leader's composite score a further horse must reach. As a
// double it lies a hair above nine tenths, so exactly 90% of a positive top
// score falls short.
inline constexpr double PICK_RATIO = 0.9;

// On a cleared screen: "PERSONALLY, I LIKE " and the composite leader on row
// 10, then an "AND " line for each further horse in composite order while its
// score reaches PICK_RATIO times the leader's; the first to fall short ends the
// list. Leaves the cursor at column 1 below the last name.
void show_pick(console::TextScreen& screen, const HorseTable& horses);

}  // namespace handicapper
