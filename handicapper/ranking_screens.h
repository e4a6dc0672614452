// The three ranking screens: composite scores, the three rankings and one screen for each.
#pragma once

#include "console/console.h"
#include "console/extended.h"
#include "handicapper/race_data.h"

namespace handicapper {

// Forms composite_score for horses 0 to last_horse (run-time error 6 before
// any screen when a product is too large to store), ranks the field by dollars
// per race, finish factor and composite score into dollar_order, finish_order
// and composite_order, then shows the three screens, each ended by Enter.
// `winnings` is the last accepted horse's, which the first heading carries.
void show_rankings(console::Console& console, const RaceHeader& header, HorseTable& horses,
                   console::Single winnings);

// The value shown for a dollars-per-race figure: to the cent, halves upward.
//   1666.6666f -> 1666.67    500 -> 500    9.87f -> 987/100 (printed 9.87)
console::Extended dollars_shown(console::Single dollars);

// The value shown for a finish factor or composite score: rounded to the
// nearest thousandth, halves upward.
//   1.7142857f -> 1.714    0.7f -> .7 (not .699)    2.0625 -> 2.063
console::Extended thousandths_shown(console::Single value);

}  // namespace handicapper
