// The course of a run: the title, the introduction, the race header and the race loop.
#include "handicapper/program_flow.h"

#include <string_view>

#include "console/line_input.h"
#include "handicapper/horse_entry.h"
#include "handicapper/pick.h"
#include "handicapper/race_data.h"
#include "handicapper/ranking_screens.h"
#include "handicapper/screen_pieces.h"

namespace handicapper {

namespace {

using console::TextScreen;

// Fifty double lines, written one character at a time.
void double_rule(TextScreen& screen) {
  // Started at column 16, as draw_title does, the fifty characters end at column 65.
  for (int i = 0; i < 50; ++i) screen.put_char(console::DOUBLE_LINE);
}

// The three long texts are printed whole: each starts on a row of its own and
// runs on from column 80 to column 1 of the next row.
void show_introduction(console::Console& console) {
  TextScreen& screen = console.screen;
  screen.cls();
  screen.print_text(
      "'VELM ' IS DESIGNED TO HELP YOU PICK A WINNING HORSE AT THE TRACK! IF YOU'VE   "
      "EVER MULLED OVER A RACING FORM THEN THIS IS THE PROGRAM FOR YOU.");
  new_lines(screen, 2);
  // Two trailing spaces fill the first literal to 80 characters, so "FILL" begins at column 1 of
  // the next row; a change of wording must keep that length.
  screen.print_text(
      "  TO REALLY GRASP HOW WELL THIS PROGRAM RUNS, JUST USE AN OLD RACING FORM, AND  "
      "FILL IN THE INFORMATION AS REQUESTED.");
  new_lines(screen, 2);
  screen.print_text(
      "  THEN COMPARE THE WINNERS WITH 'VELM I.THE RESULTS ARE NORMALLY POSTED IN THE  "
      "FOLLOWING DAYS FORM.");
  new_lines(screen, 2);
  screen.tab_to(9);
  screen.print_text(" YOU MIGHT BE IN FOR A BIG SURPRIZE.  GOOD LUCK!!!");
  new_lines(screen, 3);
  screen.tab_to(20);
  screen.print_text(" HIT <ENTER> TO START ");
  screen.next_zone();
  console::input_text(console);  // any line starts the program
}

// Runs once, before the first race. Track name and date then stay for the whole run, as
// another_race replaces only the race number.
void take_race_header(console::Console& console, RaceHeader& header) {
  TextScreen& screen = console.screen;
  screen.cls();
  new_lines(screen, 4);
  screen.tab_to(25);
  screen.print_text("NAME OF TRACK  ");
  screen.next_zone();
  header.track_name = console::input_text(console);
  screen.tab_to(25);
  screen.print_text("DATE (DD/MM)   ");
  screen.next_zone();
  header.race_date = console::input_text(console);
  screen.tab_to(16);
  screen.print_text("WHICH RACE DO YOU WANT TO HANDICAP ? ");
  screen.next_zone();
  header.race_number = console::input_number(console);
}

// Resetting last_horse is what reopens the table: enter_horses expects 0 there and writes names
// and measures anew from that index. Values of an earlier race are not erased, so entries above
// last_horse may be stale.
void start_race(TextScreen& screen, HorseTable& horses) {
  horses.last_horse = 0;
  screen.cls();
  new_lines(screen, 4);
  spacer_line(screen);
}

// True when another race follows, its number then typed into the header.
bool another_race(console::Console& console, RaceHeader& header) {
  TextScreen& screen = console.screen;
  screen.new_line();
  screen.tab_to(16);
  screen.print_text("ANOTHER RACE TO HANDICAP (Y/N)");
  screen.next_zone();
  // Only an exact "N" ends the run. Other answers, such as "NO", go on to the next race, whereas
  // the more-horses question is repeated until it gets "Y" or "N".
  if (console::input_text(console) == "N") return false;
  new_lines(screen, 2);
  screen.tab_to(22);
  screen.print_text("WHICH RACE NEXT ");
  screen.next_zone();
  header.race_number = console::input_number(console);
  return true;
}

}  // namespace

// Expects a cleared screen with the cursor at the top, since the first line is placed by counting
// rows from the cursor; the two rules and the slogan between them have fixed rows.
void draw_title(TextScreen& screen) {
  new_lines(screen, 2);
  screen.tab_to(25);
  screen.print_text(" A  HORSE RACING PROGRAM");
  screen.new_line();
  screen.locate(8, 16);
  double_rule(screen);
  screen.locate(9, 18);
  screen.set_color(15);
  screen.print_text("-------- PICK THE WINNERS AT THE TRACK --------");
  screen.new_line();
  screen.locate(10, 16);
  // Color 15 is for the slogan alone; without going back to 7 here, the lower rule and the text
  // after it would keep it.
  screen.set_color(7);
  double_rule(screen);
  new_lines(screen, 2);
  screen.tab_to(31);
  screen.print_text(" BY ROLAN VESTIK");
  new_lines(screen, 2);
  screen.tab_to(35);
  screen.print_text("JUNE 1985");
  new_lines(screen, 3);
  screen.tab_to(26);
  screen.print_text("WITH THANKS TO UT KARMELTON");
  new_lines(screen, 4);
}

void run_program(console::Console& console) {
  TextScreen& screen = console.screen;
  screen.cls();
  screen.key_line_off();
  draw_title(screen);
  press_any_key(console);

  RaceState state;

  screen.cls();
  new_lines(screen, 5);
  busy_pause(console, STARTUP_PAUSE_STEPS);
  show_introduction(console);
  take_race_header(console, state.header);

  do {
    start_race(screen, state.horses);
    enter_horses(console, state.horses, state.entry);
    // The entry is reused for each horse, so the winnings passed here are those of the last one
    // accepted. This call must come before show_pick, which reads composite_order and
    // composite_score; enter_horses fills neither.
    show_rankings(console, state.header, state.horses, state.entry.winnings);
    show_pick(screen, state.horses);
  } while (another_race(console, state.header));
}

}  // namespace handicapper
