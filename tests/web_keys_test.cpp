// The page's key input: what the key source takes from the page, and when it waits and with what deadline.
#include "console/terminal/web/web_keys.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/keystrokes.h"
#include "tests/typed_page.h"

namespace console::terminal {
namespace {

using std::chrono::milliseconds;
using namespace testing::keys;

TEST(WebKeyInput, KeysTypedAheadComeOneAtATimeWithoutWaiting) {
  KeysOnPage on_page({{milliseconds(0), "A\x7f\x1b[D\r"}});
  KeySource& source = on_page.source;
  const std::vector<Keystroke> expected = {ch('A'), BACKSPACE, LEFT, ENTER};
  for (const auto& key : expected) EXPECT_EQ(source.poll(), key);
  EXPECT_EQ(source.poll(), std::nullopt);
  EXPECT_TRUE(on_page.page.waits.empty());
}

TEST(WebKeyInput, WaitsForTheNextKeyWithoutADeadline) {
  KeysOnPage on_page({{milliseconds(700), "x"}});
  KeySource& source = on_page.source;
  EXPECT_EQ(source.poll(), std::nullopt);
  EXPECT_EQ(source.wait(), ch('x'));
  EXPECT_EQ(on_page.page.waits, (std::vector<std::optional<milliseconds>>{std::nullopt}));
}

TEST(WebKeyInput, ALoneEscEndsWhenItsTimeoutRunsOut) {
  KeysOnPage on_page({{milliseconds(0), "\x1b"}, {milliseconds(500), "y"}});
  KeySource& source = on_page.source;
  EXPECT_EQ(source.wait(), ESC);
  EXPECT_EQ(on_page.page.waits, (std::vector<std::optional<milliseconds>>{ESC_TIMEOUT}));
  EXPECT_EQ(source.wait(), ch('y'));
}

// A paste longer than one take, typed during a pause, ends in an Esc and a
// letter past the first take: they still waited in the page, so they are
// the Esc and the letter, not Alt with it.
TEST(WebKeyInput, WhatAFullTakeLeftInThePageStillWaited) {
  const std::string paste = std::string(PageInput::TAKE_AT_MOST, 'x') + "\x1b" "A";
  KeysOnPage on_page({{milliseconds(100), paste}});
  KeySource& source = on_page.source;
  EXPECT_EQ(source.poll(), std::nullopt);
  on_page.page.pass(milliseconds(200));
  std::vector<Keystroke> keys;
  while (const auto key = source.poll()) keys.push_back(*key);
  ASSERT_EQ(keys.size(), paste.size());
  EXPECT_EQ(keys.at(keys.size() - 2), ESC);
  EXPECT_EQ(keys.back(), ch('A'));
  EXPECT_TRUE(on_page.page.waits.empty());
}

}  // namespace
}  // namespace console::terminal
