// The three ranking screens and the rankings behind them.
#include "handicapper/ranking_screens.h"

#include <string_view>

#include "console/line_input.h"
#include "console/number_format.h"
#include "handicapper/error_locations.h"
#include "handicapper/ranking.h"
#include "handicapper/screen_pieces.h"

namespace handicapper {

namespace {

using console::Extended;
using console::Single;
using console::TextScreen;

// The cent's half, kept as the double constant it is written as.
constexpr double HALF_CENT = 0.005;

// What sets one ranking screen apart from the others.
struct RankingScreen {
  HorseNumbers HorseTable::*order;
  HorseNumbers HorseTable::*measure;
  std::string_view heading;
  bool heading_carries_winnings;
  std::string_view column_headings;
  int value_column;
  std::string_view value_mark;
  Extended (*shown)(Single);
  std::string_view pause_text;
};

constexpr RankingScreen DOLLARS_SCREEN{
    &HorseTable::dollar_order, &HorseTable::dollars_per_race, "RANKING BASED ON $", true,
    "RANK    NAME            $WIN/RACE", 42, "$", dollars_shown, "HIT <ENTER>  WHEN REVIEW COMPLETE"};
constexpr RankingScreen FINISH_SCREEN{
    &HorseTable::finish_order, &HorseTable::finish_factor, "RANKING BASED ON FINISH FACTOR", false,
    "RANK     NAME             FACTOR", 45, "", thousandths_shown, "HIT <ENTER>  WHEN REVIEW COMPLETE"};
constexpr RankingScreen COMPOSITE_SCREEN{
    &HorseTable::composite_order, &HorseTable::composite_score, "RANKING BASED ON COMPOSITE SCORE", false,
    "RANK     NAME       COMPOSITE SCORE", 41, "", thousandths_shown, "HIT <ENTER> WHEN REVIEW COMPLETE"};

// Ranks the field by `measure` and keeps the result in `saved`.
void rank_by(HorseTable& horses, HorseNumbers HorseTable::*measure, HorseNumbers HorseTable::*saved) {
  const auto last = static_cast<std::size_t>(horses.last_horse);
  for (std::size_t i = 0; i <= last; ++i) horses.sort_key[i] = (horses.*measure)[i];
  rank_horses(horses);
  for (std::size_t p = 0; p <= last; ++p) (horses.*saved)[p] = horses.order[p];
}

void form_composite_scores(HorseTable& horses) {
  const auto last = static_cast<std::size_t>(horses.last_horse);
  for (std::size_t i = 0; i <= last; ++i) {
    const Extended product = Extended{horses.finish_factor[i]} * horses.dollars_per_race[i];
    horses.composite_score[i] = console::store_single(product, error_location::COMPOSITE_SCORE_STORE);
  }
}

// "RACE # " and the number, " AT " and the track, " ON " and the date, each
// carried to the next print zone. A track of ten characters or more leaves no
// zone on the row, so the date goes to the start of the next one.
void race_line(TextScreen& screen, const RaceHeader& header) {
  screen.tab_to(18);
  screen.print_text("RACE # ");
  screen.next_zone();
  console::print_number(screen, header.race_number);
  screen.print_text(" AT ");
  screen.next_zone();
  screen.print_text(header.track_name);
  screen.print_text(" ON ");
  screen.next_zone();
  screen.print_text(header.race_date);
  screen.new_line();
}

void show_screen(console::Console& console, const RankingScreen& layout, const RaceHeader& header,
                 const HorseTable& horses, Single winnings) {
  TextScreen& screen = console.screen;
  screen.cls();
  new_lines(screen, 4);
  race_line(screen, header);
  screen.tab_to(18);
  screen.print_text(layout.heading);
  if (layout.heading_carries_winnings) {
    console::print_number(screen, winnings);
    screen.print_text(" WINNINGS");
  }
  screen.new_line();
  screen.tab_to(18);
  screen.print_text(layout.column_headings);
  screen.new_line();
  const auto last = static_cast<std::size_t>(horses.last_horse);
  for (std::size_t p = 0; p <= last; ++p) {
    const std::size_t horse = horse_index((horses.*layout.order)[p]);
    screen.tab_to(18);
    console::print_number(screen, static_cast<Extended>(p + 1));
    screen.spc(6);
    screen.print_text(horses.name[horse]);
    // A name that runs past the value column puts the value on the next row.
    screen.tab_to(layout.value_column);
    screen.print_text(layout.value_mark);
    console::print_number(screen, layout.shown((horses.*layout.measure)[horse]));
    screen.new_line();
  }
  new_lines(screen, 3);
  screen.tab_to(22);
  screen.print_text(layout.pause_text);
  screen.next_zone();
  console::input_text(console);  // any line ends the review
}

}  // namespace

Extended dollars_shown(Single dollars) {
  return floor(100 * (Extended{dollars} + HALF_CENT)) / 100;
}

Extended thousandths_shown(Single value) {
  return floor(1000 * Extended{value} + 0.5) / 1000;
}

void show_rankings(console::Console& console, const RaceHeader& header, HorseTable& horses, Single winnings) {
  rank_by(horses, &HorseTable::dollars_per_race, &HorseTable::dollar_order);
  rank_by(horses, &HorseTable::finish_factor, &HorseTable::finish_order);
  form_composite_scores(horses);
  rank_by(horses, &HorseTable::composite_score, &HorseTable::composite_order);

  for (const RankingScreen* layout : {&DOLLARS_SCREEN, &FINISH_SCREEN, &COMPOSITE_SCREEN}) {
    show_screen(console, *layout, header, horses, winnings);
  }
}

}  // namespace handicapper
