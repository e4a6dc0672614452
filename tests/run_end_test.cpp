// How a run ends: the way it ended, the error report on the last frame, and a last frame the terminal cannot take.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <system_error>

#include "console/console.h"
#include "console/display.h"
#include "console/keyboard.h"
#include "console/run_time_error.h"
#include "console/text_screen.h"
#include "handicapper/run_end.h"
#include "tests/handicapper_screens.h"

namespace handicapper {
namespace {

using console::TextScreen;
using console::testing::KeyScript;
using console::testing::PauseRecorder;
using console::testing::TypedAhead;
using Way = RunEnd::Way;

// Keeps the last screen presented; from frame `failing_from` on, `fail`
// throws instead.
class FailingDisplay : public console::Display {
 public:
  FailingDisplay(long failing_from, std::function<void()> fail) : failing_from_(failing_from), fail_(std::move(fail)) {}
  void present(const TextScreen& screen) override {
    if (++frames >= failing_from_) fail_();
    last = screen;
  }
  long frames = 0;
  std::optional<TextScreen> last;

 private:
  long failing_from_;
  std::function<void()> fail_;
};

// A race number too large for single precision: overflow, right after the
// last key of the script. Without it the keys run out at the title.
KeyScript script(bool overflow) {
  KeyScript keys(TypedAhead::each_answer);
  if (overflow) keys.key(console::Keystroke::character('x')).line("").line("ASCOT").line("12/06").line("1E39");
  return keys;
}

struct EndingRun {
  EndingRun(bool overflow, long failing_from, std::function<void()> fail)
      : keys(script(overflow)), display(failing_from, std::move(fail)) {}
  KeyScript keys;
  FailingDisplay display;
  PauseRecorder pauses;
  console::Console console{keys, display, pauses};
};

const std::function<void()> NEVER = [] {};

TEST(RunEnd, TheWayItEndedAndTheLastFrameShown) {
  {
    EndingRun run(false, 1000, NEVER);
    const RunEnd end = run_to_end(run.console);
    EXPECT_EQ(end.way, Way::input_ended);
    EXPECT_FALSE(end.error.has_value());
    EXPECT_EQ(run.display.frames, 2) << "the title's wait, then the last frame";
  }
  EndingRun run(true, 1000, NEVER);
  const RunEnd end = run_to_end(run.console);
  ASSERT_EQ(end.way, Way::run_time_error);
  ASSERT_TRUE(end.error.has_value());
  EXPECT_EQ(end.error->number(), console::ErrorNumber::overflow);
  EXPECT_EQ(run.keys.remaining(), 0u);
  // The report is on the screen, and the screen is what was shown last.
  bool reported = false;
  for (int row = 1; row <= console::SCREEN_ROWS; ++row) {
    reported = reported || run.console.screen.row_text(row).find("Error 6  at pgm-ctr: 104 ") != std::string::npos;
  }
  EXPECT_TRUE(reported);
  ASSERT_TRUE(run.display.last.has_value());
  for (int row = 1; row <= console::SCREEN_ROWS; ++row) {
    EXPECT_EQ(run.display.last->row_text(row), run.console.screen.row_text(row)) << "row " << row;
  }
}

// Only the last frame fails. A hang-up there is the end of the input,
// whatever ended the run; an output that failed with the input is no news
// after the input ended, and is after a run-time error.
TEST(RunEnd, ALastFrameTheTerminalCannotTake) {
  const std::function<void()> hang_up = [] { throw console::InputEnded(); };
  const std::function<void()> output_gone = [] {
    throw std::system_error(std::make_error_code(std::errc::io_error), "write");
  };
  const struct {
    const char* name;
    bool overflow;
    const std::function<void()>& fail;
    std::optional<Way> way;  // none: the failure passes on
  } cases[] = {
      {"input ended, then a hang-up", false, hang_up, Way::input_ended},
      {"input ended, then the output gone", false, output_gone, Way::input_ended},
      {"run-time error, then a hang-up", true, hang_up, Way::input_ended},
      {"run-time error, then the output gone", true, output_gone, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EndingRun dry_run(c.overflow, 1000, NEVER);
    run_to_end(dry_run.console);
    EndingRun run(c.overflow, dry_run.display.frames, c.fail);
    if (c.way) {
      EXPECT_EQ(run_to_end(run.console).way, *c.way);
    } else {
      EXPECT_THROW(run_to_end(run.console), std::system_error);
    }
    EXPECT_EQ(run.display.frames, dry_run.display.frames);
  }
}

}  // namespace
}  // namespace handicapper
