// Fuzz target: the whole program driven by any stream of keystrokes on the in-memory console.
//
// Pauses take no time. One input byte is one keystroke, chosen so that a seed
// file reads like what a user types: 32-126 are those characters, CR and LF are
// Enter, 8 is Backspace, 27 is Esc, 128-150 are the keys without a character
// (Left to "other", in KeyCode order), and every other byte is the keystroke of
// that code, which the line editor must ignore.
//
// Before every keystroke the program takes, the screen is checked: the cursor
// on the grid, row 25 blank, and only codes 32-126 and 205 in any cell. The
// horse table is made of std::array and this target is built with
// _GLIBCXX_ASSERTIONS, so an index beyond 11 aborts where it happens. The run
// must end by the answer "N" to the another-race question, by a run-time
// error (overflow, the only one keys can cause), or by running out of
// keystrokes; libFuzzer's -timeout catches a hang.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/keyboard.h"
#include "console/line_editor.h"
#include "console/line_items.h"
#include "console/run_time_error.h"
#include "console/text_screen.h"
#include "fuzz/screen_rules.h"
#include "handicapper/run_end.h"
#include "tests/support/scripted_console.h"

namespace {

using console::Keystroke;
using console::KeyCode;
using console::TextScreen;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "program_fuzz: %s\n", what);
  std::abort();
}

constexpr std::uint8_t FIRST_SPECIAL = 128;
constexpr int SPECIAL_COUNT = static_cast<int>(KeyCode::other);  // left .. other

Keystroke keystroke_of(std::uint8_t byte) {
  if (byte == '\r' || byte == '\n') return Keystroke::character(console::KEY_ENTER);
  if (byte >= FIRST_SPECIAL && byte < FIRST_SPECIAL + SPECIAL_COUNT) {
    return Keystroke::special(static_cast<KeyCode>(byte - FIRST_SPECIAL + 1));
  }
  return Keystroke::character(byte);
}

void check_screen(const TextScreen& screen) {
  if (const char* rule = fuzz::broken_screen_rule(screen)) fail(rule);
}

// Plays the input bytes as keystrokes, looking at the screen before handing
// each one over, and follows them with the line editor's own rules to
// remember the last line typed, so that a normal end can be traced to its answer.
class CheckedKeys : public console::KeystrokeSource {
 public:
  explicit CheckedKeys(std::string_view bytes) : bytes_(bytes) {}
  void watch(const TextScreen& screen) { screen_ = &screen; }

  std::optional<Keystroke> poll() override {
    check();
    if (next_ == bytes_.size()) return std::nullopt;
    const Keystroke key = keystroke_of(static_cast<std::uint8_t>(bytes_[next_++]));
    follow_line(key);
    return key;
  }
  Keystroke wait() override {
    if (auto key = poll()) return *key;
    throw console::InputEnded();
  }

  const std::string& last_line() const { return last_line_; }

 private:
  void check() {
    if (screen_ != nullptr && screen_->revision() != checked_revision_) {
      check_screen(*screen_);
      checked_revision_ = screen_->revision();
    }
  }

  void follow_line(Keystroke key) {
    if (!editor_.take(key).ended) return;
    last_line_ = editor_.line();
    editor_ = console::LineEditor{};
  }

  std::string_view bytes_;
  std::size_t next_ = 0;
  const TextScreen* screen_ = nullptr;
  std::uint64_t checked_revision_ = ~std::uint64_t{0};
  console::LineEditor editor_;
  std::string last_line_;
};

bool screen_shows(const TextScreen& screen, std::string_view text) {
  for (int row = 1; row <= console::SCREEN_ROWS; ++row) {
    if (screen.row_text(row).find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckedKeys keys(std::string_view(reinterpret_cast<const char*>(data), size));
  console::testing::QuietDisplay display;
  console::testing::PauseRecorder pause;
  console::Console console(keys, display, pause);
  keys.watch(console.screen);

  const handicapper::RunEnd end = handicapper::run_to_end(console);
  if (end.way == handicapper::RunEnd::Way::normal) {
    // Only the answer "N" to the another-race question ends a run normally.
    constexpr std::array answer_kind{console::ItemKind::text};
    const auto answer = console::take_items(keys.last_line(), answer_kind);
    if (std::get<std::string>(answer[0]) != "N") fail("a normal end follows the answer N");
    if (!screen_shows(console.screen, "ANOTHER RACE TO HANDICAP (Y/N)")) fail("a normal end follows the another-race question");
  } else if (end.way == handicapper::RunEnd::Way::run_time_error) {
    // Typed numbers are finite and a horse with no races is turned away, so
    // a number too large for single precision is the one error keys can cause.
    if (end.error->number() != console::ErrorNumber::overflow) fail("the only run-time error is overflow (6)");
  }
  // Otherwise the keystrokes ran out: the program was waiting for more.
  check_screen(console.screen);
  return 0;
}
