// The renderer, drawn into a real terminal emulator that must show the grid after every frame.
//
// After every frame of a sequence the emulator shows the grid cell for cell
// (characters, colours by name, blink), with the cursor where the grid has it;
// frames carry only what changed; and the notice for a terminal too small
// stands alone.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/terminal/renderer.h"
#include "console/text_screen.h"
#include "handicapper/program_flow.h"
#include "tests/emulated_terminal.h"
#include "tests/support/scripted_console.h"

namespace console::terminal {
namespace {

std::string repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// A text of `length` characters that differs from row to row and along the row.
std::string row_pattern(int seed, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += static_cast<char>('A' + (seed * 7 + i) % 26);
  return text;
}

// Rows 1-25 full of distinct text, the cursor back at row 1, column 1.
void fill_screen(TextScreen& screen) {
  screen.cls();
  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    screen.locate(row, 1);
    screen.print_text(row_pattern(row, SCREEN_WIDTH - 1));
  }
  screen.locate(1, 1);
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The terminal the frames go to.
struct TerminalKind {
  const char* name;
  LineDrawing line_drawing;
  // Something outside the program turns autowrap back on before every frame.
  bool autowrap_forced_on;
  CursorColour cursor_colour = CursorColour::terminal_own;
};

void PrintTo(const TerminalKind& kind, std::ostream* out) { *out << kind.name; }

const TerminalKind TERMINAL_KINDS[] = {
    {"Utf8", LineDrawing::utf8, false, CursorColour::grid_foreground},
    {"Utf8AutowrapOn", LineDrawing::utf8, true},
    {"DecGraphics", LineDrawing::dec_graphics, false},
    {"DecGraphicsAutowrapOn", LineDrawing::dec_graphics, true},
    {"Ascii", LineDrawing::ascii, false},
};

// Draws into an emulator of the given kind and checks what it shows.
class Drawing {
 public:
  explicit Drawing(const TerminalKind& terminal_kind)
      : kind(terminal_kind),
        renderer(kind.line_drawing, kind.cursor_colour),
        terminal(SCREEN_ROWS, SCREEN_WIDTH, kind.line_drawing == LineDrawing::utf8) {
    terminal.feed(renderer.session_start());
  }

  // Sends the frame for the screen as it stands and returns its bytes.
  std::string draw() {
    if (kind.autowrap_forced_on) terminal.feed("\x1b[?7h");
    std::string bytes = renderer.frame(screen);
    terminal.feed(bytes);
    return bytes;
  }

  // Empty when the emulator shows exactly the grid.
  std::optional<std::string> difference() const { return first_difference(terminal, screen, kind.line_drawing); }

  TerminalKind kind;
  TextScreen screen;
  Renderer renderer;
  EmulatedTerminal terminal;
};

#define EXPECT_SHOWN(drawing)                  \
  do {                                         \
    const auto difference = (drawing).difference(); \
    EXPECT_FALSE(difference) << *difference;   \
  } while (false)

// --- sequences of frames, on every kind of terminal -------------------------

using Step = std::function<void(TextScreen&)>;

struct Scenario {
  const char* name;
  std::vector<Step> steps;  // a frame is drawn and checked after each step
};

// The steps of each part, one after another.
std::vector<Step> joined(std::initializer_list<std::vector<Step>> parts) {
  std::vector<Step> steps;
  for (const auto& part : parts) steps.insert(steps.end(), part.begin(), part.end());
  return steps;
}

std::vector<Step> typing(const std::string& text) {
  std::vector<Step> steps;
  for (const char c : text) steps.push_back([c](TextScreen& s) { s.put_char(static_cast<std::uint8_t>(c)); });
  return steps;
}

// A mark written at each place, the cursor left on it.
std::vector<Step> marks_at(std::initializer_list<std::pair<int, int>> places) {
  std::vector<Step> steps;
  for (const auto& [row, column] : places) {
    steps.push_back([row = row, column = column](TextScreen& s) {
      s.locate(row, column);
      s.put_char('*');
      s.locate(row, column);
    });
  }
  return steps;
}

std::vector<Scenario> scenarios() {
  return {
      {"StartState", {[](TextScreen&) {}}},
      {"TextAndAVisibleCursor",
       {[](TextScreen& s) {
          s.cls();
          s.locate(5, 10);
          s.print_text("HELLO");
          s.set_cursor_visible(true);
        },
        [](TextScreen& s) { s.print_text(" WORLD"); },
        [](TextScreen& s) {
          s.cursor_left();
          s.cursor_left();
        },
        [](TextScreen& s) { s.set_cursor_visible(false); }}},
      {"TextWrapsAtColumn80",
       {[](TextScreen& s) {
          s.cls();
          s.print_text(row_pattern(1, 143));
        },
        [](TextScreen& s) { s.new_line(); },
        [](TextScreen& s) {
          s.locate(10, 1);
          s.print_text(row_pattern(2, 80));
        },
        [](TextScreen& s) { s.print_text(row_pattern(3, 80)); },
        [](TextScreen& s) {
          s.locate(12, 61);
          s.print_text(row_pattern(4, 20));
          s.set_cursor_visible(true);
        },
        [](TextScreen& s) {
          s.locate(14, 78);
          s.spc(6);
          s.print_text("X");
        }}},
      {"OneRowScroll",
       {fill_screen,
        [](TextScreen& s) {
          s.locate(24, 26);
          s.print_text(row_pattern(30, 25));
          s.new_line();
        },
        [](TextScreen& s) { s.print_text("NEW BOTTOM LINE"); }}},
      {"SeveralRowsScrolledInOneFrame",
       {fill_screen,
        [](TextScreen& s) {
          s.locate(24, 1);
          for (int i = 0; i < 3; ++i) {
            s.new_line();
            s.print_text(row_pattern(40 + i, 30));
          }
        }}},
      {"FullScreenScrolls",
       {fill_screen,
        [](TextScreen& s) {
          s.locate(24, 1);
          for (int i = 0; i < 23; ++i) {
            s.new_line();
            s.print_text(row_pattern(50 + i, 10 + i));
          }
        },
        [](TextScreen& s) {
          for (int i = 0; i < 24; ++i) s.new_line();
        },
        [](TextScreen& s) {
          for (int i = 0; i < 30; ++i) {
            s.print_text(row_pattern(80 + i, 40));
            s.new_line();
          }
        }}},
      {"ScrollAndClsInOneFrame",
       {fill_screen,
        [](TextScreen& s) {
          s.locate(24, 1);
          s.new_line();
          s.new_line();
          s.cls();
          s.print_text("AFTER");
        }}},
      // After its own scroll the renderer moves relative to where the scroll
      // left the cursor.
      {"ScrollThenAChangeOnRow1",
       {fill_screen,
        [](TextScreen& s) {
          s.locate(24, 1);
          s.new_line();
          s.locate(1, 10);
          s.print_text("#");
          s.locate(24, 1);
        }}},
      {"ScrollFromRow25",
       {fill_screen,
        [](TextScreen& s) {
          s.locate(25, 1);
          s.print_text("ROW 25 TEXT");
          s.new_line();
          s.print_text("ON ROW 24");
        }}},
      {"BottomRightCell",
       {[](TextScreen& s) {
          s.cls();
          s.locate(1, 1);
          s.print_text("TOP ROW STAYS");
          s.locate(25, 80);
          s.print_text("X");
        },
        [](TextScreen& s) {
          s.locate(25, 79);
          s.print_text("YZ");
          s.locate(25, 80);
        },
        [](TextScreen& s) {
          s.set_color(7, 1);
          s.cls();
          s.locate(25, 80);
        },
        [](TextScreen& s) {
          s.set_color(15, 0);
          s.locate(25, 80);
          s.put_char('Q');
        }}},
      {"ColourChanges",
       {[](TextScreen& s) {
          s.cls();
          for (int foreground = 0; foreground <= 31; ++foreground) {
            s.set_color(foreground);
            s.print_text("A");
          }
          for (int background = 0; background <= 15; ++background) {
            s.set_color(std::nullopt, background);
            s.print_text("B ");
          }
        },
        [](TextScreen& s) {
          // The same characters again in other colours.
          s.locate(1, 1);
          s.set_color(20, 3);
          for (int i = 0; i < 32; ++i) s.put_char('A');
        },
        [](TextScreen& s) {
          s.locate(1, 1);
          s.set_color(7, 0);
          s.print_text(repeat('A', 32));
        },
        [](TextScreen& s) {
          s.locate(3, 1);
          for (int i = 0; i < 20; ++i) {
            s.set_color(i % 2 == 0 ? 15 : 7);
            s.put_char('A');
          }
        },
        [](TextScreen& s) {
          // Every other cell changes; the ones between keep another colour.
          s.set_color(15);
          for (int column = 1; column <= 20; column += 2) {
            s.locate(3, column);
            s.put_char('C');
          }
        }}},
      {"BoxDrawingCharacter",
       {[](TextScreen& s) {
          s.cls();
          s.locate(8, 16);
          for (int i = 0; i < 50; ++i) s.put_char(DOUBLE_LINE);
        },
        [](TextScreen& s) {
          // Line and letters side by side, "q" and "=" among them.
          s.locate(9, 1);
          for (const char c : std::string("q=q x")) {
            s.put_char(DOUBLE_LINE);
            s.put_char(static_cast<std::uint8_t>(c));
          }
          s.locate(8, 40);
          s.print_text("MID");
        },
        [](TextScreen& s) {
          s.locate(25, 79);
          s.put_char(DOUBLE_LINE);
          s.put_char(DOUBLE_LINE);
        }}},
      // The cursor visits corners, edges and near neighbours.
      {"CursorMoves", joined({{[](TextScreen& s) {
                                s.cls();
                                s.set_cursor_visible(true);
                                s.locate(25, 1);
                              }},
                              marks_at({{1, 1}, {1, 80}, {2, 1}, {25, 1}, {24, 80}, {13, 40}, {13, 41},
                                        {13, 39}, {12, 39}, {14, 2}, {14, 79}, {3, 3}, {3, 1}, {25, 79}})})},
      {"ClsAfterAColourChange",
       {[](TextScreen& s) {
          s.cls();
          s.print_text("GREY");
          s.set_color(15);
          s.print_text(" WHITE");
        },
        [](TextScreen& s) { s.cls(); },
        [](TextScreen& s) {
          s.set_color(7, 4);
          s.cls();
          s.print_text("ON BLUE");
        },
        [](TextScreen& s) {
          s.set_color(7, 0);
          s.cls();
        }}},
      {"CodesOutsideTheCharacterSet",
       {[](TextScreen& s) {
          s.cls();
          for (const int code : {0, 1, 7, 8, 10, 13, 14, 15, 27, 127, 128, 155, 200, 255}) {
            s.put_char(static_cast<std::uint8_t>(code));
          }
        }}},
      {"TypingALine", joined({{[](TextScreen& s) {
                                s.cls();
                                s.locate(12, 1);
                                s.print_text("HORSE NAME? ");
                                s.set_cursor_visible(true);
                              }},
                              typing("SECRETARIAT"),
                              {[](TextScreen& s) {
                                 s.cursor_left();
                                 s.put_char(' ');
                                 s.cursor_left();
                               },
                               [](TextScreen& s) {
                                 s.new_line();
                                 s.set_cursor_visible(false);
                               }}})},
  };
}

class RendererSequence : public ::testing::TestWithParam<TerminalKind> {};

TEST_P(RendererSequence, EveryFrameShowsTheGrid) {
  for (const Scenario& scenario : scenarios()) {
    SCOPED_TRACE(scenario.name);
    Drawing drawing(GetParam());
    for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
      SCOPED_TRACE("after step " + std::to_string(i + 1));
      scenario.steps[i](drawing.screen);
      drawing.draw();
      EXPECT_SHOWN(drawing);
    }
  }
}

// A long run of mixed operations with frames at irregular points.
TEST_P(RendererSequence, RandomOperationsStayInStep) {
  Drawing drawing(GetParam());
  TextScreen& s = drawing.screen;
  std::mt19937 random(20240229);
  auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int step = 0; step < 1500; ++step) {
    switch (pick(0, 11)) {
      case 0: s.locate(pick(1, SCREEN_ROWS), pick(1, SCREEN_WIDTH)); break;
      case 1: s.new_line(); break;
      case 2: s.set_color(pick(0, 31)); break;
      case 3: s.set_color(std::nullopt, pick(0, 7)); break;
      case 4: s.put_char(DOUBLE_LINE); break;
      case 5: s.set_cursor_visible(pick(0, 1) == 1); break;
      case 6: s.cursor_left(); break;
      case 7: s.tab_to(pick(1, 80)); break;
      case 8:
        if (pick(0, 20) == 0) s.cls();
        break;
      default: s.print_text(row_pattern(pick(0, 25), pick(0, 90))); break;
    }
    if (pick(0, 3) == 0) {
      drawing.draw();
      const auto difference = drawing.difference();
      ASSERT_FALSE(difference) << "after step " << step << ": " << *difference;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, RendererSequence, ::testing::ValuesIn(TERMINAL_KINDS),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the program's own screens ---------------------------------------------

using console::testing::KeyScript;
using console::testing::PauseRecorder;
using console::testing::TypedAhead;

// Every frame of a run goes to the emulator and is checked there.
class CheckedDisplay : public Display {
 public:
  explicit CheckedDisplay(const TerminalKind& kind) : drawing_(kind) {}
  void present(const TextScreen& screen) override {
    drawing_.screen = screen;
    drawing_.draw();
    ++frames;
    if (const auto difference = drawing_.difference(); difference && !first_failure) {
      first_failure = "frame " + std::to_string(frames) + ": " + *difference;
    }
  }
  int frames = 0;
  std::optional<std::string> first_failure;

 private:
  Drawing drawing_;
};

TEST_P(RendererSequence, EveryFrameOfARunOfTheProgramShowsTheGrid) {
  KeyScript typist(TypedAhead::nothing);
  typist.line("x").line("ASCOT").line("12/06").line("5");
  typist.line("MISTY DAWN").line("4").line("2000").line("1,1,0").line("Y");
  typist.line("RED RUM").line("0");  // turned away, and the next name is asked at once
  typist.line("NORTHERN DANCER").line("9").line("15250").line("3,2,1").line("Y");
  typist.line("SEA BISCUIT").line("7").line("8800").line("2,2,2").line("N");
  typist.line("").line("").line("").line("N");
  CheckedDisplay display(GetParam());
  PauseRecorder pause;
  Console console(typist, display, pause);
  try {
    handicapper::run_program(console);
  } catch (const InputEnded&) {
    std::string rows;
    for (int row = 1; row <= SCREEN_ROWS; ++row) rows += console.screen.row_text(row) + "\n";
    ADD_FAILURE() << "the run asked for more keys than typed, on:\n" << rows;
  }
  display.present(console.screen);
  EXPECT_GT(display.frames, 50);
  EXPECT_FALSE(display.first_failure) << *display.first_failure;
}

// --- what frames cost --------------------------------------------------------

class RendererTest : public ::testing::Test {
 protected:
  Drawing drawing{TERMINAL_KINDS[0]};
  TextScreen& screen = drawing.screen;
};

TEST_F(RendererTest, AFrameOfAnUnchangedScreenIsEmpty) {
  fill_screen(screen);
  drawing.draw();
  EXPECT_EQ(drawing.draw(), "");
}

TEST_F(RendererTest, TheEchoOfATypedCharacterIsAtMostEightBytes) {
  screen.cls();
  screen.locate(10, 1);
  screen.print_text("? ");
  screen.set_cursor_visible(true);
  drawing.draw();
  for (const char c : std::string("NORTHERN DANCER")) {
    screen.put_char(static_cast<std::uint8_t>(c));
    EXPECT_LE(drawing.draw().size(), 8u) << "typing " << c;
  }
  screen.cursor_left();
  screen.put_char(' ');
  screen.cursor_left();
  EXPECT_LE(drawing.draw().size(), 8u) << "backspace";
  EXPECT_SHOWN(drawing);
}

TEST_F(RendererTest, OneChangedCellFarFromTheCursorCostsTwoMovesAndTheCharacter) {
  fill_screen(screen);
  screen.locate(3, 5);
  drawing.draw();
  screen.locate(12, 40);
  screen.put_char('#');
  screen.locate(3, 5);
  const std::string bytes = drawing.draw();
  EXPECT_LE(bytes.size(), 16u) << bytes;  // CSI 12;40H # CSI 3;5H
  EXPECT_SHOWN(drawing);
}

TEST_F(RendererTest, AOneRowScrollMovesWhatIsDrawnInsteadOfRepaintingIt) {
  fill_screen(screen);
  drawing.draw();
  screen.locate(24, 1);
  // Twice, so that a scroll already drawn is not drawn again with the next.
  for (int scroll = 1; scroll <= 2; ++scroll) {
    screen.new_line();
    const std::string bytes = drawing.draw();
    // The region, the scroll, and the new blank row 24 painted: far below
    // the 23 rows a repaint would send.
    EXPECT_LT(bytes.size(), 120u) << "scroll " << scroll;
    EXPECT_SHOWN(drawing);
  }
}

// A scroll is worth its region and the rows it brings in only when the rows
// it moves would cost more to paint again: one line of text at the bottom of
// an empty screen, of every length, moved up by one or two rows.
TEST(RendererScroll, IsSentOnlyWhenItSendsLessThanRepaintingInPlace) {
  for (const int rows : {1, 2}) {
    for (int length = 0; length < SCREEN_WIDTH; ++length) {
      SCOPED_TRACE(std::to_string(length) + " characters, " + std::to_string(rows) + " rows up");
      Drawing scrolled(TERMINAL_KINDS[0]);
      Drawing painted(TERMINAL_KINDS[0]);
      for (Drawing* drawing : {&scrolled, &painted}) {
        drawing->screen.cls();
        drawing->screen.locate(SCROLL_ROWS, 1);
        drawing->screen.print_text(row_pattern(1, length));
        drawing->draw();
      }
      for (int i = 0; i < rows; ++i) scrolled.screen.new_line();
      // The same cells, reached without a scroll.
      painted.screen.cls();
      painted.screen.locate(SCROLL_ROWS - rows, 1);
      painted.screen.print_text(row_pattern(1, length));
      painted.screen.locate(SCROLL_ROWS, 1);
      for (int row = 1; row <= SCREEN_ROWS; ++row) ASSERT_EQ(scrolled.screen.row_text(row), painted.screen.row_text(row));

      const std::size_t scroll_bytes = scrolled.draw().size();
      const std::size_t paint_bytes = painted.draw().size();
      EXPECT_LE(scroll_bytes, paint_bytes);
      if (rows == 1 && length == SCREEN_WIDTH - 1) {
        EXPECT_LT(scroll_bytes, paint_bytes) << "a long row is moved, not painted twice";
      }
      EXPECT_SHOWN(scrolled);
    }
  }
}

// Each move of the cursor alone is the shortest the terminal understands from
// where the cursor stands: a carriage return and line feeds, a relative move,
// a column, backspaces, the cells passed written again, or the position itself.
TEST_F(RendererTest, EachCursorMoveIsTheShortestFromWhereTheCursorStands) {
  const struct {
    const char* what;
    int from_row, from_column;  // after a character written in column 80 where from_column is 80
    int row, column;
    std::string_view bytes;
  } cases[] = {
      {"five right", 10, 10, 10, 15, "\x1b[5C"},
      {"five right on the top row", 1, 10, 1, 15, "\x1b[5C"},
      {"one left", 10, 10, 10, 9, "\b"},
      {"five left", 10, 30, 10, 25, "\x1b[5D"},
      {"from column 1 to column 5 (CUF takes four bytes too)", 10, 1, 10, 5, "\x1b[5G"},
      {"two right over cells that show what the grid holds", 10, 10, 10, 12, "JK"},
      {"from the right edge to the start of the row above", 13, 80, 12, 1, "\r\x1b[A"},
      {"from the right edge two rows down", 13, 80, 15, 1, "\r\n\n"},
      {"across the screen", 3, 5, 20, 40, "\x1b[20;40H"},
      {"from the right edge far up to column 1", 13, 80, 3, 1, "\x1b[3H"},
      {"from the right edge to the top left corner", 13, 80, 1, 1, "\x1b[H"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Drawing d(TERMINAL_KINDS[0]);
    d.screen.cls();
    d.screen.set_cursor_visible(true);
    d.draw();
    d.screen.locate(c.from_row, 1);
    d.screen.print_text("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    if (c.from_column == SCREEN_WIDTH) {
      d.screen.locate(c.from_row, SCREEN_WIDTH);
      d.screen.put_char('E');
    }
    d.screen.locate(c.from_row, c.from_column);
    d.draw();
    d.screen.locate(c.row, c.column);
    EXPECT_EQ(d.draw(), c.bytes);
    EXPECT_SHOWN(d);
  }
}

TEST_F(RendererTest, CursorVisibilityIsSentOnlyWhenItChanges) {
  screen.cls();
  drawing.draw();
  const struct {
    bool visible;
    std::size_t shows;
    std::size_t hides;
  } frames[] = {{true, 1, 0}, {true, 0, 0}, {false, 0, 1}, {false, 0, 0}, {true, 1, 0}};
  for (const auto& f : frames) {
    screen.set_cursor_visible(f.visible);
    screen.print_text("X");
    const std::string bytes = drawing.draw();
    EXPECT_EQ(occurrences(bytes, "\x1b[?25h"), f.shows) << bytes;
    EXPECT_EQ(occurrences(bytes, "\x1b[?25l"), f.hides) << bytes;
    EXPECT_SHOWN(drawing);
  }
}

// How many times `bytes` set the pen (CSI ... m).
std::size_t pens_set(const std::string& bytes) {
  std::size_t count = 0;
  for (std::size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 2)) {
    const std::size_t end = bytes.find_first_not_of("0123456789;", at + 2);
    if (end != std::string::npos && bytes[end] == 'm') ++count;
  }
  return count;
}

// A row in one colour is one pen and its characters, however long: a pen for
// each cell would cost a whole screen three times its bytes.
TEST_F(RendererTest, ThePenIsSetOnlyWhenItChanges) {
  screen.cls();
  drawing.draw();
  const struct {
    std::optional<int> foreground;
    std::size_t pens;
  } rows[] = {{std::nullopt, 0}, {std::nullopt, 0}, {14, 1}, {14, 0}, {7, 1}};
  for (int row = 1; const auto& r : rows) {
    if (r.foreground) screen.set_color(r.foreground);
    screen.locate(row++, 1);
    screen.print_text("RANK    NAME            $WIN/RACE");
    const std::string bytes = drawing.draw();
    EXPECT_EQ(pens_set(bytes), r.pens) << "row " << row - 1 << ": " << bytes;
    EXPECT_SHOWN(drawing);
  }
}

TEST_F(RendererTest, InvalidateRedrawsOverWhateverTheTerminalShows) {
  fill_screen(screen);
  screen.set_cursor_visible(true);
  drawing.draw();
  // Another program (a shell during a suspend) leaves its own state behind.
  drawing.terminal.feed("\x1b[0;1;7m\x1b[2J\x1b[5;5Hshell$ \x1b[?7h\x1b[3;20r\x1b(0\x1b[?25l");
  EXPECT_EQ(drawing.draw(), "") << "without invalidate the renderer trusts its copy";
  EXPECT_TRUE(drawing.difference());

  drawing.renderer.invalidate();
  drawing.draw();
  EXPECT_SHOWN(drawing);
  // The scrolling region and autowrap are back to what the diffing relies on.
  screen.locate(24, 1);
  screen.new_line();
  screen.locate(25, 80);
  screen.put_char('E');
  drawing.draw();
  EXPECT_SHOWN(drawing);
}

TEST_F(RendererTest, SessionEndKeepsTheScreenAndResetsTheTerminal) {
  screen.cls();
  screen.set_color(31, 4);
  screen.print_text("BLINKING WHITE ON RED");
  drawing.draw();
  const int row = drawing.terminal.cursor_row();
  const int column = drawing.terminal.cursor_column();
  // As if a signal cut a scrolling frame short, after the region was set.
  drawing.terminal.feed("\x1b[1;24r\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
  drawing.terminal.feed(drawing.renderer.session_end());

  EXPECT_EQ(drawing.terminal.row_text(1).substr(0, 21), "BLINKING WHITE ON RED");
  EXPECT_TRUE(drawing.terminal.cursor_visible());
  EXPECT_EQ(drawing.terminal.cursor_row(), row);
  EXPECT_EQ(drawing.terminal.cursor_column(), column);
  // What the shell writes next: default colours, wrapping at the edge, the
  // whole screen scrolling.
  drawing.terminal.feed("\x1b[25;79Habc");
  const TerminalCell a = drawing.terminal.cell(24, 79);
  EXPECT_EQ(a.character, U'a');
  EXPECT_EQ(a.foreground, DEFAULT_COLOUR);
  EXPECT_EQ(a.background, DEFAULT_COLOUR);
  EXPECT_FALSE(a.blink);
  EXPECT_EQ(drawing.terminal.cell(25, 1).character, U'c');
  EXPECT_EQ(drawing.terminal.row_text(1).substr(0, 21), repeat(' ', 21)) << "row 1 scrolled away";
}

// Each of the grid's colours shows as the colour of that name, whatever
// number the terminal's palette gives it.
TEST(RendererPalette, EveryForegroundAndBackgroundShowsAsItsColour) {
  Drawing drawing(TERMINAL_KINDS[0]);
  drawing.screen.cls();
  for (int colour = 0; colour < 16; ++colour) {
    drawing.screen.set_color(colour, 0);
    drawing.screen.put_char('F');
    if (colour < 8) {
      drawing.screen.set_color(7, colour);
      drawing.screen.put_char('B');
    }
  }
  drawing.draw();
  int column = 1;
  for (int colour = 0; colour < 16; ++colour) {
    const std::string_view name = GRID_COLOUR_NAMES[static_cast<std::size_t>(colour)];
    EXPECT_EQ(terminal_colour_name(drawing.terminal.cell(1, column++).foreground), name) << "foreground " << colour;
    if (colour < 8) {
      EXPECT_EQ(terminal_colour_name(drawing.terminal.cell(1, column++).background), name) << "background " << colour;
    }
  }
}

// The notice goes over a drawn frame on a terminal that has just shrunk.
TEST(RendererSizeNotice, StandsAloneOnACleanedTerminal) {
  Drawing drawing(TERMINAL_KINDS[0]);
  drawing.screen.set_color(14, 1);
  drawing.screen.cls();
  fill_screen(drawing.screen);
  drawing.screen.set_cursor_visible(true);
  drawing.draw();
  drawing.terminal.resize(20, 60);
  drawing.terminal.feed(drawing.renderer.size_notice(60, 20));

  EXPECT_EQ(drawing.terminal.row_text(1), "Terminal too small" + repeat(' ', 42));
  EXPECT_EQ(drawing.terminal.row_text(2), "needs 80 x 25, has 60 x 20" + repeat(' ', 34));
  for (int row = 3; row <= 20; ++row) EXPECT_EQ(drawing.terminal.row_text(row), repeat(' ', 60)) << "row " << row;
  for (const auto& [row, column] : {std::pair{1, 1}, {2, 26}, {20, 60}}) {
    const TerminalCell cell = drawing.terminal.cell(row, column);
    EXPECT_EQ(cell.foreground, DEFAULT_COLOUR) << row << "," << column;
    EXPECT_EQ(cell.background, DEFAULT_COLOUR) << row << "," << column;
  }
  EXPECT_FALSE(drawing.terminal.cursor_visible());

  // Once the terminal is large enough again the grid comes back whole.
  drawing.terminal.resize(SCREEN_ROWS, SCREEN_WIDTH);
  drawing.renderer.invalidate();
  drawing.draw();
  EXPECT_SHOWN(drawing);
}

TEST(RendererSession, StartTurnsAutowrapOff) {
  EmulatedTerminal terminal;
  terminal.feed(Renderer(LineDrawing::utf8).session_start());
  terminal.feed("\x1b[?7$p");  // DECRQM: is autowrap set?
  EXPECT_EQ(terminal.take_answers(), "\x1b[?7;2$y");
}

// Where asked, the cursor is the grid's light grey while the session lasts,
// and the terminal's own again after it; else its colour is never touched.
TEST(RendererSession, TheCursorsColourIsTheGridsUntilTheEnd) {
  const struct {
    CursorColour asked;
    std::optional<std::string> during;
  } cases[] = {{CursorColour::grid_foreground, "rgb:aa/aa/aa"}, {CursorColour::terminal_own, std::nullopt}};
  for (const auto& c : cases) {
    const Renderer renderer(LineDrawing::utf8, c.asked);
    EmulatedTerminal terminal;
    terminal.feed(renderer.session_start());
    EXPECT_EQ(terminal.cursor_colour(), c.during);
    terminal.feed(renderer.session_end());
    EXPECT_EQ(terminal.cursor_colour(), std::nullopt);
    EXPECT_EQ(occurrences(renderer.session_start() + renderer.session_end(), "\x1b]"), c.during ? 2u : 0u)
        << "no colour sequence unless asked";
  }
}

// Terminals that wrap at once, without waiting for the next character, would
// scroll when the bottom right cell is written with autowrap on.
TEST(RendererBottomRightCell, IsWrittenWithAutowrapOffWhateverTurnedItOn) {
  Drawing drawing(TERMINAL_KINDS[1]);
  drawing.screen.cls();
  drawing.draw();
  drawing.screen.locate(25, 80);
  drawing.screen.put_char('Z');
  drawing.screen.locate(25, 80);
  drawing.draw();
  EXPECT_SHOWN(drawing);
  drawing.terminal.take_answers();
  drawing.terminal.feed("\x1b[?7$p");  // DECRQM: is autowrap set?
  EXPECT_EQ(drawing.terminal.take_answers(), "\x1b[?7;2$y") << "autowrap reset";
}

TEST(RendererDecGraphics, FramesLeaveAsciiInG0) {
  Drawing drawing(TERMINAL_KINDS[2]);
  drawing.screen.cls();
  drawing.draw();
  drawing.screen.locate(5, 5);
  drawing.screen.put_char(DOUBLE_LINE);  // the frame's last character
  drawing.draw();
  EXPECT_SHOWN(drawing);
  drawing.terminal.feed("q");  // written by anything after the frame
  EXPECT_EQ(drawing.terminal.cell(5, 6).character, U'q');
}

}  // namespace
}  // namespace console::terminal
