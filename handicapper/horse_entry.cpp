// The horse entry: the five prompts per horse, the reject rule, the measures and the more-horses question.
#include "handicapper/horse_entry.h"

#include <string_view>

#include "console/extended.h"
#include "console/line_input.h"
#include "handicapper/error_locations.h"
#include "handicapper/screen_pieces.h"

namespace handicapper {

namespace {

using console::Extended;
using console::TextScreen;

// Every prompt starts at column 20 and leaves its "? " at column 57.
void prompt(TextScreen& screen, std::string_view text) {
  screen.tab_to(20);
  screen.print_text(text);
  screen.next_zone();
}

void store_measures(HorseTable& horses, const EntryValues& entry) {
  const auto horse = static_cast<std::size_t>(horses.last_horse);
  const Extended dollars =
      console::divide(entry.winnings, entry.races_run, error_location::DOLLARS_PER_RACE_QUOTIENT);
  horses.dollars_per_race[horse] = console::store_single(dollars, error_location::DOLLARS_PER_RACE_STORE);
  const Extended points = Extended{entry.firsts} * 3 + Extended{entry.seconds} * 2 + entry.thirds;
  const Extended factor = console::divide(points, entry.races_run, error_location::FINISH_FACTOR_QUOTIENT);
  horses.finish_factor[horse] = console::store_single(factor, error_location::FINISH_FACTOR_STORE);
}

// Asks until the answer is exactly "N" (false) or "Y" (true). With the table
// full, "Y" is answered with a note and the question is asked again, so the
// field can only be closed with "N".
bool more_horses(console::Console& console, const HorseTable& horses) {
  TextScreen& screen = console.screen;
  for (;;) {
    prompt(screen, "ANY MORE HORSES TO EXAMINE (Y/N)");
    const std::string answer = console::input_text(console);
    if (answer == "N") return false;
    if (answer != "Y") continue;
    if (horses.last_horse < MAX_HORSE_INDEX) return true;
    screen.tab_to(22);
    screen.print_text("A RACE HOLDS 12 HORSES AT MOST.");
    screen.new_line();
  }
}

}  // namespace

void enter_horses(console::Console& console, HorseTable& horses, EntryValues& entry) {
  TextScreen& screen = console.screen;
  for (;;) {
    prompt(screen, "NAME OF HORSE TO BE EVALUATED ");
    horses.name[static_cast<std::size_t>(horses.last_horse)] = console::input_text(console);
    prompt(screen, "NUMBER OF RACES RUN THIS PERIOD ");
    entry.races_run = console::input_number(console);
    // Negative zero compares equal to 0 and is turned away as well.
    if (entry.races_run == 0) {
      screen.tab_to(22);
      screen.print_text("NO RACE HISTORY.   REJECT.");
      screen.new_line();
      busy_pause(console, REJECT_PAUSE_STEPS);
      spacer_line(screen);
      continue;  // the next name takes the same index
    }
    prompt(screen, "WINNINGS THIS PERIOD $");
    screen.next_zone();
    entry.winnings = console::input_number(console);
    prompt(screen, "FINISHES THIS PERIOD (1,2,3)  ");
    const auto finishes = console::input_three_numbers(console);
    entry.firsts = finishes[0];
    entry.seconds = finishes[1];
    entry.thirds = finishes[2];
    store_measures(horses, entry);
    if (!more_horses(console, horses)) return;
    ++horses.last_horse;
    spacer_line(screen);
  }
}

}  // namespace handicapper
