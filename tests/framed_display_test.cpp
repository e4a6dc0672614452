// The display every back end shares: frame or notice as the terminal's size
// changes, the notice once for each size too small, the grid whole once it
// fits again, and a resize that leaves the size as it was drawing nothing.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/terminal/framed_display.h"

namespace console::terminal {
namespace {

// A terminal of any size that keeps what is written to it.
struct RecordingOutput : TerminalOutput {
  std::optional<TerminalSize> size() const override { return terminal_size; }
  void set_cursor_mid_line(bool mid_line) override { cursor_mid_line = mid_line; }
  void write(std::string_view bytes) override { writes.emplace_back(bytes); }
  TerminalEvents take_events() override { return std::exchange(events, {}); }

  std::optional<TerminalSize> terminal_size;
  TerminalEvents events;  // what its signals brought, until taken
  bool cursor_mid_line = false;
  std::vector<std::string> writes;
};

// The whole frame of `screen`, as a renderer that has drawn nothing yet sends it.
std::string whole_frame(const TextScreen& screen) {
  Renderer fresh(LineDrawing::ascii);
  return fresh.frame(screen);
}

TEST(FramedDisplay, NoticeOnceForEachSizeAndTheGridWholeWhenItFits) {
  TextScreen screen;
  screen.print_text("NAME OF TRACK");
  const std::string changes_only = [&] {
    Renderer again(LineDrawing::ascii);
    again.frame(screen);
    return again.frame(screen);
  }();
  RecordingOutput output;
  Renderer renderer(LineDrawing::ascii);
  FramedDisplay display(output, renderer);

  struct Step {
    const char* what;
    std::optional<TerminalSize> size;
    enum { FRAME_WHOLE, FRAME_CHANGES, NOTICE, NOTHING } expect;
  };
  const Step steps[] = {
      {"size unknown: the grid is taken to fit", std::nullopt, Step::FRAME_WHOLE},
      {"exactly 80 x 25", TerminalSize{80, 25}, Step::FRAME_CHANGES},
      {"one column short", TerminalSize{79, 25}, Step::NOTICE},
      {"the same size again", TerminalSize{79, 25}, Step::NOTHING},
      {"one row short instead", TerminalSize{80, 24}, Step::NOTICE},
      {"large enough again", TerminalSize{132, 43}, Step::FRAME_WHOLE},
      {"and still", TerminalSize{132, 43}, Step::FRAME_CHANGES},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    output.terminal_size = step.size;
    output.writes.clear();
    display.present(screen);
    if (step.expect == Step::NOTHING) {
      EXPECT_TRUE(output.writes.empty());
      EXPECT_TRUE(display.notice_shown());
      continue;
    }
    ASSERT_EQ(output.writes.size(), 1u);  // one write a frame
    const std::string& written = output.writes[0];
    EXPECT_TRUE(output.cursor_mid_line);  // after the notice's size, or after the text printed
    if (step.expect == Step::NOTICE) {
      EXPECT_EQ(written, renderer.size_notice(step.size->columns, step.size->rows));
      EXPECT_TRUE(display.notice_shown());
    } else {
      EXPECT_EQ(written, step.expect == Step::FRAME_WHOLE ? whole_frame(screen) : changes_only);
      EXPECT_FALSE(display.notice_shown());
    }
  }
}

TEST(FramedDisplay, ForgettingWhatIsShownDrawsTheNoticeOrTheGridWholeAgain) {
  TextScreen screen;
  RecordingOutput output;
  Renderer renderer(LineDrawing::ascii);
  FramedDisplay display(output, renderer);

  display.catch_up();  // nothing presented yet: nothing to draw
  EXPECT_TRUE(output.writes.empty());

  output.terminal_size = TerminalSize{70, 20};
  display.present(screen);
  EXPECT_TRUE(display.catch_up({.resumed = true}).resumed);  // a resume: the notice may be gone
  ASSERT_EQ(output.writes.size(), 2u);
  EXPECT_EQ(output.writes[1], renderer.size_notice(70, 20));

  output.terminal_size = TerminalSize{80, 25};
  display.catch_up();
  display.catch_up({.resumed = true});
  ASSERT_EQ(output.writes.size(), 4u);
  EXPECT_EQ(output.writes[3], whole_frame(screen));
  EXPECT_FALSE(output.cursor_mid_line);  // an empty screen leaves the cursor at column 1

  // A resume the output itself tells of counts alike, taken before the next
  // frame as well as while waiting.
  output.events.resumed = true;
  display.present(screen);
  output.events.resumed = true;
  EXPECT_TRUE(display.catch_up().resumed);
  ASSERT_EQ(output.writes.size(), 6u);
  EXPECT_EQ(output.writes[4], whole_frame(screen));
  EXPECT_EQ(output.writes[5], whole_frame(screen));
}

TEST(FramedDisplay, AResizeRedrawsWholeOnlyWhenTheSizeChanged) {
  TextScreen screen;
  screen.print_text("RACE 5");
  RecordingOutput output;
  output.terminal_size = TerminalSize{80, 25};
  Renderer renderer(LineDrawing::ascii);
  FramedDisplay display(output, renderer);
  display.present(screen);

  display.catch_up({.resized = true});  // the size as it was: nothing to draw again
  ASSERT_EQ(output.writes.size(), 2u);
  EXPECT_EQ(output.writes[1], "");

  output.terminal_size = TerminalSize{100, 30};
  display.catch_up({.resized = true});
  ASSERT_EQ(output.writes.size(), 3u);
  EXPECT_EQ(output.writes[2], whole_frame(screen));

  output.terminal_size = TerminalSize{60, 20};
  display.catch_up();  // the notice, then a resize to the same small size
  display.catch_up({.resized = true});
  ASSERT_EQ(output.writes.size(), 4u);
  EXPECT_EQ(output.writes[3], renderer.size_notice(60, 20));
}

}  // namespace
}  // namespace console::terminal
