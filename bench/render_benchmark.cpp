// render_benchmark: the bytes and the time per frame of the renderer, for the frames a session is made of.
//
// It prints figures and checks nothing; the targets are printed beside them
// for the reader. (The write calls a frame really costs are counted by
// echo_benchmark, on a terminal.) Each time is the best of `repeats` runs
// (the first argument, 100 unless given); under
// `valgrind --tool=callgrind --toggle-collect='*Renderer::frame*' render_benchmark 1`
// the instructions of every frame are counted once.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/keyboard.h"
#include "console/terminal/framed_display.h"
#include "console/terminal/renderer.h"
#include "console/text_screen.h"
#include "handicapper/program_flow.h"
#include "tests/support/keys_typed_ahead.h"
#include "tests/support/key_per_wait.h"

namespace {

using Clock = std::chrono::steady_clock;
using console::TextScreen;
using console::testing::KeyPerWait;
using console::terminal::LineDrawing;
using console::terminal::Renderer;

// What reached the "terminal", frame by frame.
struct Traffic {
  long frames = 0;
  long bytes = 0;
  long largest = 0;

  void add(const std::string& frame) {
    ++frames;
    bytes += static_cast<long>(frame.size());
    largest = std::max(largest, static_cast<long>(frame.size()));
  }
};

int non_blank_cells(const TextScreen& screen) {
  int count = 0;
  for (int row = 1; row <= console::SCREEN_ROWS; ++row) {
    for (int column = 1; column <= console::SCREEN_WIDTH; ++column) count += screen.cell(row, column).code != ' ';
  }
  return count;
}

// Cells that differ between two screens, and the runs of them along the rows:
// each run needs one cursor move at most, which a CUP does in `move_bytes`.
struct Change {
  int cells = 0;
  int runs = 0;
  int move_bytes = 0;
};

Change changes(const TextScreen& before, const TextScreen& after) {
  Change change;
  for (int row = 1; row <= console::SCREEN_ROWS; ++row) {
    bool in_run = false;
    for (int column = 1; column <= console::SCREEN_WIDTH; ++column) {
      const bool differs = !(before.cell(row, column) == after.cell(row, column));
      change.cells += differs;
      if (differs && !in_run) {
        ++change.runs;
        change.move_bytes += static_cast<int>(("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H").size());
      }
      in_run = differs;
    }
  }
  return change;
}

// A screen of ranking-table rows: names and figures in columns, blanks between.
void draw_table(TextScreen& screen, int rows) {
  screen.new_line();
  screen.tab_to(20);
  screen.print_text("RANKING BY DOLLARS PER RACE    ASCOT  12/06  RACE 5");
  screen.new_line();
  screen.new_line();
  for (int i = 0; i < rows; ++i) {
    screen.tab_to(9);
    screen.print_text(std::to_string(i + 1));
    screen.tab_to(14);
    screen.print_text("HORSE NUMBER " + std::to_string(100 + i * 37));
    screen.tab_to(40);
    screen.print_text(std::to_string(1234.5 + i * 111.25).substr(0, 7));
    screen.spc(6);
    screen.print_text(std::to_string(0.25 + i * 0.125).substr(0, 5));
    screen.new_line();
  }
}

void draw_prose(TextScreen& screen) {
  for (int i = 0; i < 22; ++i) {
    screen.print_text("THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG, AND THEN RUNS OFF INTO THE FIELD " +
                      std::to_string(i % 10));
  }
}

int repeats = 100;

double nanoseconds(Clock::duration duration) {
  return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count());
}

// The frame `renderer` makes of `screen`, and the best time of making it
// from the same state: each run starts from a copy of the renderer.
struct TimedFrame {
  std::string bytes;
  double nanoseconds = 0;
};

TimedFrame timed_frame(Renderer& renderer, const TextScreen& screen) {
  auto best = Clock::duration::max();
  for (int i = 1; i < repeats; ++i) {
    Renderer copy = renderer;
    const auto start = Clock::now();
    const std::string bytes = copy.frame(screen);
    best = std::min(best, Clock::now() - start);
  }
  const auto start = Clock::now();
  TimedFrame timed{renderer.frame(screen), 0};
  best = std::min(best, Clock::now() - start);
  timed.nanoseconds = nanoseconds(best);
  return timed;
}

void print_frame_line(const char* what, long bytes, double nanoseconds, const std::string& note) {
  std::printf("  %-46s %6ld bytes %9.0f ns%s%s\n", what, bytes, nanoseconds, note.empty() ? "" : "  ", note.c_str());
}

void echo_of_a_typed_character() {
  TextScreen screen;
  Renderer renderer(LineDrawing::utf8);
  screen.cls();
  screen.locate(6, 20);
  screen.print_text("NAME OF HORSE TO BE EVALUATED ");
  screen.next_zone();
  screen.print_text("? ");
  screen.set_cursor_visible(true);
  renderer.frame(screen);
  Traffic typing;
  double typing_time = 0;
  for (const char c : std::string("NORTHERN DANCER")) {
    screen.put_char(static_cast<std::uint8_t>(c));
    const TimedFrame frame = timed_frame(renderer, screen);
    typing.add(frame.bytes);
    typing_time = std::max(typing_time, frame.nanoseconds);
  }
  Traffic erasing;
  double erasing_time = 0;
  for (int i = 0; i < 3; ++i) {
    screen.cursor_left();
    screen.put_char(' ');
    screen.cursor_left();
    const TimedFrame frame = timed_frame(renderer, screen);
    erasing.add(frame.bytes);
    erasing_time = std::max(erasing_time, frame.nanoseconds);
  }
  std::printf("Echo of one typed character (target: at most 8 bytes)\n");
  print_frame_line("typed character, largest of 15", typing.largest, typing_time,
                   "mean " + std::to_string(typing.bytes / typing.frames) + " bytes");
  print_frame_line("Backspace, largest of 3", erasing.largest, erasing_time, "");
}

void new_screen_after_cls() {
  std::printf("A whole new screen after cls (target: at most 1.3 x non-blank cells, plus cursor moves)\n");
  struct Case {
    const char* what;
    void (*before)(TextScreen&);
  };
  const Case cases[] = {
      {"table after a blank screen", [](TextScreen&) {}},
      {"table after a screen full of text", draw_prose},
      {"table after another table", [](TextScreen& s) { draw_table(s, 16); }},
  };
  for (const Case& c : cases) {
    TextScreen screen;
    Renderer renderer(LineDrawing::utf8);
    screen.cls();
    c.before(screen);
    renderer.frame(screen);
    const TextScreen before = screen;
    screen.cls();
    draw_table(screen, 12);
    const TimedFrame frame = timed_frame(renderer, screen);
    const int cells = non_blank_cells(screen);
    const Change change = changes(before, screen);
    // Cells that were text and become blank must be painted too, so the
    // target is taken over the changed cells; on a blank screen they are
    // the non-blank ones.
    char note[200];
    std::snprintf(note, sizeof note, "%d non-blank, %d changed in %d runs; target 1.3 x %d + %d of moves = %.0f",
                  cells, change.cells, change.runs, change.cells, change.move_bytes,
                  1.3 * change.cells + change.move_bytes);
    print_frame_line(c.what, static_cast<long>(frame.bytes.size()), frame.nanoseconds, note);
  }
}

void one_row_scroll_of_a_full_screen() {
  TextScreen screen;
  Renderer renderer(LineDrawing::utf8);
  screen.cls();
  draw_prose(screen);
  screen.locate(24, 1);
  screen.print_text(std::string(79, 'X'));
  renderer.frame(screen);
  screen.new_line();
  const TimedFrame blank_row = timed_frame(renderer, screen);
  screen.print_text("A NEW LINE OF TEXT AT THE BOTTOM OF THE SCROLLING AREA");
  screen.new_line();
  const TimedFrame text_row = timed_frame(renderer, screen);
  Renderer fresh(LineDrawing::utf8);
  const TimedFrame redraw = timed_frame(fresh, screen);
  std::printf("One-row scroll of a full screen\n");
  print_frame_line("scroll bringing in a blank row", static_cast<long>(blank_row.bytes.size()),
                   blank_row.nanoseconds, "");
  print_frame_line("scroll with a 54-character row coming in", static_cast<long>(text_row.bytes.size()),
                   text_row.nanoseconds, "");
  print_frame_line("(a full redraw of the same screen)", static_cast<long>(redraw.bytes.size()),
                   redraw.nanoseconds, "");
}

// A terminal of a size set by hand, counting what is written to it.
struct CountingOutput : console::terminal::TerminalOutput {
  std::optional<console::terminal::TerminalSize> size() const override { return terminal_size; }
  void set_cursor_mid_line(bool) override {}
  void write(std::string_view bytes) override { written += static_cast<long>(bytes.size()); }
  console::terminal::TerminalSize terminal_size{console::SCREEN_WIDTH, console::SCREEN_ROWS};
  long written = 0;
};

void resize_signals() {
  std::printf("A resize signal while the program waits, on a full screen\n");
  struct Case {
    const char* what;
    console::terminal::TerminalSize size;
  };
  const Case cases[] = {
      {"the size as it was", {console::SCREEN_WIDTH, console::SCREEN_ROWS}},
      {"a larger terminal", {132, 43}},
  };
  for (const Case& c : cases) {
    TextScreen screen;
    screen.cls();
    draw_prose(screen);
    Renderer renderer(LineDrawing::utf8);
    CountingOutput output;
    console::terminal::FramedDisplay display(output, renderer);
    display.present(screen);
    auto best = Clock::duration::max();
    long bytes = 0;
    for (int i = 0; i < repeats; ++i) {
      // Back to the size drawn for before each signal.
      output.terminal_size = {console::SCREEN_WIDTH, console::SCREEN_ROWS};
      display.catch_up({.resized = true});
      output.terminal_size = c.size;
      const long written = output.written;
      const auto start = Clock::now();
      display.catch_up({.resized = true});
      best = std::min(best, Clock::now() - start);
      bytes = output.written - written;
    }
    print_frame_line(c.what, bytes, nanoseconds(best), "");
  }
}

// Keeps every screen presented, to be rendered afterwards.
class RecordingDisplay : public console::Display {
 public:
  void present(const TextScreen& screen) override { screens.push_back(screen); }
  std::vector<TextScreen> screens;
};

void full_session() {
  KeyPerWait typist;
  typist.key(console::Keystroke::character('x')).line("").line("ASCOT").line("12/06").line("5");
  const char* horses[][6] = {
      {"MISTY DAWN", "4", "2000", "1", "1", "0"},     {"NORTHERN DANCER", "9", "15250", "3", "2", "1"},
      {"SEA BISCUIT", "7", "8800", "2", "2", "2"},    {"RED RUM", "0", "", "", "", ""},
      {"PHAR LAP", "12", "31000", "6", "3", "1"},     {"KINCSEM", "5", "4100", "1", "0", "3"},
      {"ARKLE", "8", "12000", "2", "4", "0"},
  };
  for (int race = 0; race < 2; ++race) {
    for (std::size_t h = 0; h < std::size(horses); ++h) {
      const auto& horse = horses[h];
      typist.line(horse[0]).line(horse[1]);
      // A horse with no races is turned away and the next name asked at once.
      if (std::string(horse[1]) == "0") continue;
      typist.line(horse[2]).line(std::string(horse[3]) + "," + horse[4] + "," + horse[5]);
      typist.line(h + 1 < std::size(horses) ? "Y" : "N");
    }
    typist.line("").line("").line("");  // the three ranking screens
    typist.line(race == 0 ? "Y" : "N");
    if (race == 0) typist.line("6");
  }

  RecordingDisplay display;
  console::InstantPause pause;
  console::Console console(typist, display, pause);
  const char* ending = "answered N";
  try {
    handicapper::run_program(console);
  } catch (const console::InputEnded&) {
    ending = "ran out of typed keys (the program is not finished yet?)";
  } catch (const std::exception& error) {
    ending = error.what();
  }
  display.present(console.screen);  // the frame at the end
  // The session's frames from a fresh renderer, best of the repeats.
  Traffic t;
  auto best = Clock::duration::max();
  for (int i = 0; i < repeats; ++i) {
    Traffic traffic;
    Renderer renderer(LineDrawing::utf8);
    const auto start = Clock::now();
    for (const TextScreen& screen : display.screens) traffic.add(renderer.frame(screen));
    best = std::min(best, Clock::now() - start);
    t = traffic;
  }
  const double microseconds = nanoseconds(best) / 1000;
  std::printf("A full session: two races of six horses and one turned away, %zu keystrokes typed, %zu left over; %s\n", typist.typed(),
              typist.remaining(), ending);
  std::printf("  %ld frames, %ld bytes: %.1f bytes per frame, largest %ld; %.0f us, %.0f ns per frame\n", t.frames,
              t.bytes, t.frames ? static_cast<double>(t.bytes) / t.frames : 0.0, t.largest, microseconds,
              t.frames ? microseconds * 1000 / static_cast<double>(t.frames) : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) repeats = std::max(1, std::atoi(argv[1]));
  echo_of_a_typed_character();
  new_screen_after_cls();
  one_row_scroll_of_a_full_screen();
  resize_signals();
  full_session();
  return 0;
}
