// The display's choice of frame or notice as the terminal's size changes: the
// notice once for each size too small, the grid whole once it fits again.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/terminal/sized_frames.h"

namespace console::terminal {
namespace {

struct Step {
  const char* what;
  std::optional<TerminalSize> size;
  enum { FRAME_WHOLE, FRAME_CHANGES, NOTICE, NOTHING } expect;
};

// The whole frame of `screen`, as a renderer that has drawn nothing yet sends it.
std::string whole_frame(const TextScreen& screen) {
  Renderer fresh(LineDrawing::ascii);
  return fresh.frame(screen);
}

TEST(SizedFrames, NoticeOnceForEachSizeAndTheGridWholeWhenItFits) {
  TextScreen screen;
  screen.print_text("NAME OF TRACK");
  Renderer renderer(LineDrawing::ascii);
  const std::string changes_only = [&] {
    Renderer again(LineDrawing::ascii);
    again.frame(screen);
    return again.frame(screen);
  }();
  SizedFrames frames(renderer);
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
    const auto output = frames.next(screen, step.size);
    switch (step.expect) {
      case Step::NOTHING:
        EXPECT_FALSE(output.has_value());
        EXPECT_TRUE(frames.notice_shown());
        break;
      case Step::NOTICE:
        ASSERT_TRUE(output.has_value());
        EXPECT_EQ(output->text, renderer.size_notice(step.size->columns, step.size->rows));
        EXPECT_TRUE(output->cursor_mid_line);
        EXPECT_TRUE(frames.notice_shown());
        break;
      case Step::FRAME_WHOLE:
      case Step::FRAME_CHANGES:
        ASSERT_TRUE(output.has_value());
        EXPECT_EQ(output->text, step.expect == Step::FRAME_WHOLE ? whole_frame(screen) : changes_only);
        EXPECT_TRUE(output->cursor_mid_line);  // just after the text printed
        EXPECT_FALSE(frames.notice_shown());
        break;
    }
  }
}

TEST(SizedFrames, ForgettingWhatIsShownWritesTheNoticeOrTheGridAgain) {
  TextScreen screen;
  Renderer renderer(LineDrawing::ascii);
  SizedFrames frames(renderer);

  ASSERT_TRUE(frames.next(screen, TerminalSize{70, 20}).has_value());
  frames.forget_shown();  // a resume: the notice may be gone
  const auto notice = frames.next(screen, TerminalSize{70, 20});
  ASSERT_TRUE(notice.has_value());
  EXPECT_EQ(notice->text, renderer.size_notice(70, 20));

  ASSERT_TRUE(frames.next(screen, TerminalSize{80, 25}).has_value());
  frames.forget_shown();
  const auto frame = frames.next(screen, TerminalSize{80, 25});
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(frame->text, whole_frame(screen));
  EXPECT_FALSE(frame->cursor_mid_line);  // an empty screen leaves the cursor at column 1
}

}  // namespace
}  // namespace console::terminal
