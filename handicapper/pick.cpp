// The pick screen.
#include "handicapper/pick.h"

#include "console/extended.h"

namespace handicapper {

void show_pick(console::TextScreen& screen, const HorseTable& horses) {
  screen.cls();
  const std::size_t leader = horse_index(horses.composite_order[0]);
  screen.locate(10, 20);
  screen.print_text("PERSONALLY, I LIKE ");
  screen.print_text(horses.name[leader]);
  screen.new_line();
  // Kept with the full working precision and never rounded before comparing.
  const console::Extended threshold = PICK_RATIO * console::Extended{horses.composite_score[leader]};
  // This is the highest index in use, not a count: with a single horse it is 0 and the loop body
  // does not run.
  const auto last = static_cast<std::size_t>(horses.last_horse);
  for (std::size_t p = 1; p <= last; ++p) {
    const std::size_t horse = horse_index(horses.composite_order[p]);
    // Stopping here relies on composite_order running from the best score down. A leader at 50
    // sets a threshold just above 45, so 46 is named and 45 ends the list.
    if (!(threshold <= horses.composite_score[horse])) return;
    screen.tab_to(30);
    screen.print_text("AND ");
    screen.print_text(horses.name[horse]);
    screen.new_line();
  }
}

}  // namespace handicapper
