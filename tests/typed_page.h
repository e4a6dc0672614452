// TypedPage: the page's input with its keys typed at set times, for the tests of the key source over it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/terminal/framed_display.h"
#include "console/terminal/key_source.h"
#include "console/terminal/renderer.h"
#include "console/terminal/web/web_keys.h"
#include "console/text_screen.h"

namespace console::terminal {

// The page with its keys typed at set times: a wait moves the clock on to the
// next key typed, or to the deadline when that comes first.
class TypedPage : public PageInput {
 public:
  explicit TypedPage(std::vector<std::pair<std::chrono::milliseconds, std::string>> typed) : typed_(std::move(typed)) {}

  // As the page does: what has been typed by now, at most TAKE_AT_MOST.
  std::string take() override {
    while (next_ < typed_.size() && start_ + typed_[next_].first <= now_) held_ += typed_[next_++].second;
    std::string bytes = held_.substr(0, TAKE_AT_MOST);
    held_.erase(0, bytes.size());
    return bytes;
  }
  void wait(std::optional<KeyTime> deadline) override {
    using std::chrono::milliseconds;
    waits.push_back(deadline ? std::optional<milliseconds>(std::chrono::duration_cast<milliseconds>(*deadline - start_))
                             : std::nullopt);
    ASSERT_TRUE(next_ < typed_.size() || deadline) << "a wait that nothing can end";
    const KeyTime key = next_ < typed_.size() ? start_ + typed_[next_].first : KeyTime::max();
    now_ = deadline && *deadline < key ? *deadline : key;
  }
  KeyTime now() override { return now_; }
  // The program pauses: time passes with nobody looking.
  void pass(std::chrono::milliseconds time) { now_ += time; }

  // The deadline of every wait, from the start; none for a wait without one.
  std::vector<std::optional<std::chrono::milliseconds>> waits;

 private:
  std::vector<std::pair<std::chrono::milliseconds, std::string>> typed_;
  std::size_t next_ = 0;
  std::string held_;
  KeyTime start_{std::chrono::hours(1)};
  KeyTime now_ = start_;
};

// The web back end's key source, on a TypedPage and a display of the grid's size.
struct KeysOnPage {
  struct GridSizedOutput : TerminalOutput {
    std::optional<TerminalSize> size() const override { return TerminalSize{SCREEN_WIDTH, SCREEN_ROWS}; }
    void set_cursor_mid_line(bool) override {}
    void write(std::string_view) override {}
  };

  explicit KeysOnPage(std::vector<std::pair<std::chrono::milliseconds, std::string>> typed) : page(std::move(typed)) {}

  TypedPage page;
  WebKeyInput input{page};
  GridSizedOutput output;
  Renderer renderer{LineDrawing::ascii};
  FramedDisplay display{output, renderer};
  KeySource source{input, display};
};

}  // namespace console::terminal
