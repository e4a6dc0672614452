// The key source every back end shares: keys typed ahead or watched, the Esc timeout, and the keys typed blind.
#include "console/terminal/key_source.h"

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

}  // namespace
}  // namespace console::terminal
