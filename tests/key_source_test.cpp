// The key source every back end shares: keys typed ahead or watched, the Esc timeout, and the keys typed blind.
#include "console/terminal/key_source.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

#include "console/text_screen.h"
#include "tests/support/keystrokes.h"
#include "tests/typed_page.h"

namespace console::terminal {
namespace {

using std::chrono::milliseconds;
using namespace testing::keys;

// Keys as a person types them, the same on every back end whatever its input
// is: each row is typed once while the program waits for a key, and once
// during a pause, found waiting unread when the program looks again.
struct TypedCase {
  const char* what;
  std::vector<std::pair<milliseconds, std::string>> typed;  // from the start
  std::vector<Keystroke> watched;                          // read while the program waits
  std::vector<Keystroke> typed_ahead;                      // found after a pause
};

std::vector<TypedCase> typed_cases() {
  // Longer than one read or take: the Esc and the B come in the second.
  const std::string long_paste(5000, 'x');
  std::vector<Keystroke> paste_keys(long_paste.size(), ch('x'));
  std::vector<Keystroke> paste_then_esc_b = paste_keys;
  paste_then_esc_b.push_back(ESC);
  paste_then_esc_b.push_back(ch('B'));
  paste_keys.push_back(OTHER);
  return {
      {"letters and editing keys", {{milliseconds(5), "A\x7f\x1b[D\r"}}, {ch('A'), BACKSPACE, LEFT, ENTER},
       {ch('A'), BACKSPACE, LEFT, ENTER}},
      {"a lone Esc", {{milliseconds(5), "\x1b"}}, {ESC}, {ESC}},
      {"Esc and a letter in one burst", {{milliseconds(5), "\x1b" "A"}}, {OTHER}, {ESC, ch('A')}},
      {"Esc, then a letter 100 ms later", {{milliseconds(5), "\x1b"}, {milliseconds(105), "A"}}, {ESC, ch('A')},
       {ESC, ch('A')}},
      {"a sequence in two pieces", {{milliseconds(5), "\x1b["}, {milliseconds(15), "D"}}, {LEFT}, {LEFT}},
      {"Esc, Enter", {{milliseconds(5), "\x1b\r"}}, {OTHER}, {ESC, ENTER}},
      {"more than one read, then Esc and B", {{milliseconds(5), long_paste + "\x1b" "B"}},
       paste_keys, paste_then_esc_b},
  };
}

// What the source gives for `typed`, `count` keys: read as they come, or
// found after a pause that outlasts the typing. Either way the program looks
// first, before anything is typed.
template <class OnInput>
std::vector<Keystroke> keys_from(OnInput& on_input, bool paused, std::size_t count) {
  KeySource& source = on_input.source;
  EXPECT_EQ(source.poll(), std::nullopt);
  if (paused) on_input.page.pass(milliseconds(1000));
  std::vector<Keystroke> keys;
  while (keys.size() < count) {
    const auto key = source.poll();
    keys.push_back(key ? *key : source.wait());
  }
  EXPECT_EQ(source.poll(), std::nullopt);
  return keys;
}

TEST(KeySource, KeysTypedAheadOrWatchedAreTheSameOnEveryBackEnd) {
  for (const TypedCase& typed : typed_cases()) {
    for (const bool paused : {false, true}) {
      const std::vector<Keystroke>& expected = paused ? typed.typed_ahead : typed.watched;
      KeysOnPage on_page(typed.typed);
      EXPECT_EQ(keys_from(on_page, paused, expected.size()), expected)
          << typed.what << (paused ? ", typed ahead" : ", watched");
    }
  }
}

// A terminal of any size that shows nothing.
struct SizedOutput : TerminalOutput {
  std::optional<TerminalSize> size() const override { return terminal_size; }
  void set_cursor_mid_line(bool) override {}
  void write(std::string_view) override {}
  std::optional<TerminalSize> terminal_size;
};

// An input told what each take finds and what each wait wakes for; news
// resizes the terminal to `size_after_news`. A take past the last finds the
// input empty.
class StepInput : public KeyInput {
 public:
  explicit StepInput(SizedOutput& output) : output_(output) {}
  InputFound take() override {
    InputFound found;
    if (takes.empty()) {
      found.empty_before = now_;
      return found;
    }
    found = takes.front();
    takes.erase(takes.begin());
    found.read_at = now_;
    return found;
  }
  InputWoken wait(std::optional<KeyTime>) override {
    EXPECT_FALSE(wakes.empty()) << "a wait that nothing ends";
    if (wakes.empty()) throw InputEnded();
    const InputWoken woken = wakes.front();
    wakes.erase(wakes.begin());
    now_ += milliseconds(1);
    return woken;
  }
  TerminalEvents take_news() override {
    output_.terminal_size = size_after_news;
    return {.resized = true};
  }
  KeyTime now() override { return now_; }

  std::vector<InputFound> takes;
  std::vector<InputWoken> wakes;
  std::optional<TerminalSize> size_after_news;

 private:
  SizedOutput& output_;
  KeyTime now_{std::chrono::hours(1)};
};

InputFound bytes_found(std::string bytes) {
  InputFound found;
  found.bytes = std::move(bytes);
  return found;
}

struct KeysOnSteps {
  KeysOnSteps() { display.present(screen); }
  SizedOutput output;
  Renderer renderer{LineDrawing::ascii};
  FramedDisplay display{output, renderer};
  TextScreen screen;
  StepInput input{output};
  KeySource source{input, display};
};

// Keys typed under the notice that wake the program together with the
// resize that ends it were typed blind: dropped before the grid is drawn, so
// that only what comes after it counts.
TEST(KeySource, KeysThatComeWithTheResizeThatEndsTheNoticeAreDropped) {
  KeysOnSteps on;
  on.output.terminal_size = TerminalSize{60, 20};
  on.display.catch_up({.resized = true});
  ASSERT_TRUE(on.display.notice_shown());
  EXPECT_EQ(on.source.poll(), std::nullopt);  // seen empty: the wake below is watched
  on.input.size_after_news = TerminalSize{80, 25};
  on.input.wakes = {{.input = true, .news = true}, {.input = true}};
  on.input.takes = {bytes_found("x\r"), bytes_found("y")};
  on.input.takes.front().empty_after = on.input.now();
  EXPECT_EQ(on.source.wait(), ch('y'));
  EXPECT_FALSE(on.display.notice_shown());
}

// A resize can come in the same take as keys (the Windows console's events
// share one queue): a resize to too small a window makes the keys behind it
// blind, dropped as the notice goes up.
TEST(KeySource, KeysThatComeWithTheResizeThatBringsTheNoticeAreDropped) {
  KeysOnSteps on;
  on.output.terminal_size = TerminalSize{80, 25};
  on.display.catch_up({.resized = true});
  InputFound with_resize = bytes_found("x\r");
  with_resize.events.resized = true;
  on.input.takes = {with_resize};
  on.output.terminal_size = TerminalSize{60, 20};
  EXPECT_EQ(on.source.poll(), std::nullopt);
  EXPECT_TRUE(on.display.notice_shown());
}

// The end of the input ends what was pending first: an Esc, or a sequence
// cut short, is still a key before the end.
TEST(KeySource, KeysPendingAtTheEndComeBeforeIt) {
  KeysOnSteps on;
  on.output.terminal_size = TerminalSize{80, 25};
  on.input.takes = {bytes_found("A\x1b")};
  on.input.takes.front().ended = true;
  EXPECT_EQ(on.source.wait(), ch('A'));
  EXPECT_EQ(on.source.wait(), ESC);
  EXPECT_THROW(on.source.wait(), InputEnded);
  EXPECT_EQ(on.source.poll(), std::nullopt);
}

}  // namespace
}  // namespace console::terminal
