// The course of a run: the title, the introduction, the race header and the
// race loop, with the key wait, spacer row and pause the other screens share.
#pragma once

#include <string>

#include "console/console.h"
#include "console/extended.h"
#include "console/text_screen.h"
#include "handicapper/horse_entry.h"

namespace handicapper {

// The race being handicapped. Track and date are typed once per run; a further
// race changes only the race number.
struct RaceHeader {
  std::string track_name;
  std::string race_date;
  console::Single race_number = 0;
};

// Everything the program keeps from screen to screen, made once after the
// title screen with every number 0 and every text empty.
struct RaceState {
  RaceHeader header;
  HorseTable horses;
  EntryValues entry;
};

// Counting steps of the two pauses: after the title and after a rejected horse.
inline constexpr long STARTUP_PAUSE_STEPS = 2000;
inline constexpr long REJECT_PAUSE_STEPS = 1000;

// The whole run, from the title screen to the answer "N" to the another-race
// question. A run-time error leaves it as console::RunTimeError.
void run_program(console::Console& console);

// The title screen as drawn, before its key wait moves it up one row.
void draw_title(console::TextScreen& screen);

// "PRESS ANY KEY TO CONTINUE" on the bottom row, one keystroke taken without
// echo, then a cleared screen with the cursor at row 5, column 1.
void press_any_key(console::Console& console);

// A row that looks empty (a single blank in column 39) between entry blocks.
void spacer_line(console::TextScreen& screen);

// Shows the screen as it stands and lets `steps` counting steps go by; keys
// typed meanwhile stay queued for the next input.
void busy_pause(console::Console& console, long steps);

}  // namespace handicapper
