// The page's key source: what it takes from the page, when it waits and with what deadline, and what it decodes.
#include "console/terminal/web/web_keys.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/keystrokes.h"

namespace console::terminal {
namespace {

using std::chrono::milliseconds;
using namespace testing::keys;

// The page with its keys typed at set times: a wait moves the clock on to the
// next key typed, or to the deadline when that comes first.
class TypedPage : public PageInput {
 public:
  explicit TypedPage(std::vector<std::pair<milliseconds, std::string>> typed) : typed_(std::move(typed)) {}

  // As the page does: what has been typed by now, at most TAKE_AT_MOST.
  std::string take() override {
    while (next_ < typed_.size() && start_ + typed_[next_].first <= now_) held_ += typed_[next_++].second;
    std::string bytes = held_.substr(0, TAKE_AT_MOST);
    held_.erase(0, bytes.size());
    return bytes;
  }
  void wait(std::optional<KeyTime> deadline) override {
    waits.push_back(deadline ? std::optional<milliseconds>(std::chrono::duration_cast<milliseconds>(*deadline - start_))
                             : std::nullopt);
    ASSERT_TRUE(next_ < typed_.size() || deadline) << "a wait that nothing can end";
    const KeyTime key = next_ < typed_.size() ? start_ + typed_[next_].first : KeyTime::max();
    now_ = deadline && *deadline < key ? *deadline : key;
  }
  KeyTime now() override { return now_; }
  // The program pauses: time passes with nobody looking.
  void pass(milliseconds time) { now_ += time; }

  // The deadline of every wait, from the start; none for a wait without one.
  std::vector<std::optional<milliseconds>> waits;

 private:
  std::vector<std::pair<milliseconds, std::string>> typed_;
  std::size_t next_ = 0;
  std::string held_;
  KeyTime start_{std::chrono::hours(1)};
  KeyTime now_ = start_;
};

TEST(WebKeys, KeysTypedAheadComeOneAtATimeWithoutWaiting) {
  TypedPage page({{milliseconds(0), "A\x7f\x1b[D\r"}});
  WebKeys source(page);
  const std::vector<Keystroke> expected = {ch('A'), BACKSPACE, LEFT, ENTER};
  for (const auto& key : expected) EXPECT_EQ(source.poll(), key);
  EXPECT_EQ(source.poll(), std::nullopt);
  EXPECT_TRUE(page.waits.empty());
}

TEST(WebKeys, WaitsForTheNextKeyWithoutADeadline) {
  TypedPage page({{milliseconds(700), "x"}});
  WebKeys source(page);
  EXPECT_EQ(source.poll(), std::nullopt);
  EXPECT_EQ(source.wait(), ch('x'));
  EXPECT_EQ(page.waits, (std::vector<std::optional<milliseconds>>{std::nullopt}));
}

TEST(WebKeys, ALoneEscEndsWhenItsTimeoutRunsOut) {
  TypedPage page({{milliseconds(0), "\x1b"}, {milliseconds(500), "y"}});
  WebKeys source(page);
  EXPECT_EQ(source.wait(), ESC);
  EXPECT_EQ(page.waits, (std::vector<std::optional<milliseconds>>{ESC_TIMEOUT}));
  EXPECT_EQ(source.wait(), ch('y'));
}

TEST(WebKeys, ASequenceSplitAcrossTwoDeliveriesIsOneKey) {
  TypedPage page({{milliseconds(0), "\x1b["}, {milliseconds(10), "D"}});
  WebKeys source(page);
  EXPECT_EQ(source.wait(), LEFT);
  EXPECT_EQ(source.poll(), std::nullopt);
}

// Typed during a pause, an Esc and a letter waited side by side: an Esc typed
// ahead and the letter. Delivered as the program waits, they are Alt with the
// letter, as a terminal sends it.
TEST(WebKeys, AnEscTypedDuringAPauseKeepsTheKeyAfterIt) {
  for (const bool paused : {true, false}) {
    TypedPage page({{milliseconds(100), "\x1b" "A"}});
    WebKeys source(page);
    EXPECT_EQ(source.poll(), std::nullopt);
    std::vector<Keystroke> keys;
    if (paused) {
      page.pass(milliseconds(200));
      while (const auto key = source.poll()) keys.push_back(*key);
    } else {
      keys.push_back(source.wait());
    }
    const std::vector<Keystroke> expected = paused ? std::vector{ESC, ch('A')} : std::vector{OTHER};
    EXPECT_EQ(keys, expected) << "paused: " << paused;
  }
}

// A paste longer than one take, typed during a pause, ends in an Esc and a
// letter past the first take: they still waited in the page, so they are
// the Esc and the letter, not Alt with it.
TEST(WebKeys, WhatAFullTakeLeftInThePageStillWaited) {
  const std::string paste = std::string(PageInput::TAKE_AT_MOST, 'x') + "\x1b" "A";
  TypedPage page({{milliseconds(100), paste}});
  WebKeys source(page);
  EXPECT_EQ(source.poll(), std::nullopt);
  page.pass(milliseconds(200));
  std::vector<Keystroke> keys;
  while (const auto key = source.poll()) keys.push_back(*key);
  ASSERT_EQ(keys.size(), paste.size());
  EXPECT_EQ(keys.at(keys.size() - 2), ESC);
  EXPECT_EQ(keys.back(), ch('A'));
  EXPECT_TRUE(page.waits.empty());
}

}  // namespace
}  // namespace console::terminal
