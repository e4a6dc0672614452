// The terminal in a web page: the page's keys, its terminal's writes and its timer, through the hooks the page
// hands the module (Module.page).
//
// Every wait yields to the browser (ASYNCIFY), so the page goes on handling
// keys, resizes and drawing while the program waits for a key or pauses.
#include <emscripten.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "console/terminal/back_end.h"
#include "console/terminal/framed_display.h"
#include "console/terminal/key_source.h"
#include "console/terminal/renderer.h"
#include "console/terminal/sleeping_pause.h"
#include "console/terminal/terminal.h"
#include "console/terminal/web/web_keys.h"
#include "console/text_screen.h"

namespace {

// clang-format off
EM_JS(int, page_take_bytes, (char* into, int most), {
  const bytes = Module.page.takeBytes(most);
  HEAPU8.set(bytes, into);
  return bytes.length;
});
EM_ASYNC_JS(void, page_wait, (double timeout_ms), { await Module.page.waitForKeys(timeout_ms); });
EM_JS(void, page_write, (const char* bytes, int count), { Module.page.write(HEAPU8.slice(bytes, bytes + count)); });
EM_JS(void, page_ended, (), { Module.page.ended(); });
// clang-format on

}  // namespace

namespace console::terminal {
namespace {

class PageKeys : public PageInput {
 public:
  std::string take() override {
    std::string bytes(TAKE_AT_MOST, '\0');
    bytes.resize(static_cast<std::size_t>(page_take_bytes(bytes.data(), static_cast<int>(bytes.size()))));
    return bytes;
  }
  void wait(std::optional<KeyTime> deadline) override {
    // A negative timeout is none: the page wakes the program on the next key.
    const auto wait = time_until(deadline, now());
    page_wait(wait ? static_cast<double>(wait->count()) : -1);
  }
  KeyTime now() override { return KeyClock::now(); }
};

// The page's terminal is always the grid's size (the page scales its font to
// fit the window instead), so the display never has a notice to show.
class PageOutput : public TerminalOutput {
 public:
  std::optional<TerminalSize> size() const override { return TerminalSize{SCREEN_WIDTH, SCREEN_ROWS}; }
  // Nothing follows the program on this terminal, so where it leaves the
  // cursor needs no mending.
  void set_cursor_mid_line(bool) override {}
  void write(std::string_view bytes) override {
    if (!bytes.empty()) page_write(bytes.data(), static_cast<int>(bytes.size()));
  }
};

// The pause on the browser's timer: the page keeps taking keys meanwhile, for
// the program to find when it next reads.
class TimerPause : public Pause {
 public:
  void count_steps(long steps) override {
    if (steps <= 0) return;
    emscripten_sleep(static_cast<unsigned>(std::chrono::ceil<std::chrono::milliseconds>(PAUSE_STEP * steps).count()));
  }
};

// The page's own wiring: its output is no session, and it has nothing to give
// back at the end but the word that the run is over.
class PageBackEnd final : public Terminal::BackEnd {
 public:
  PageBackEnd() { output_.write(renderer_.session_start()); }
  ~PageBackEnd() override { end(); }
  PageBackEnd(const PageBackEnd&) = delete;
  PageBackEnd& operator=(const PageBackEnd&) = delete;

  KeystrokeSource& keys() override { return keys_; }
  Display& display() override { return display_; }
  Pause& pause() override { return pause_; }
  void end() override {
    // The last screen stays as the program left it: nothing else will use
    // this terminal, so there is nothing to give back.
    if (ended_) return;
    ended_ = true;
    page_ended();
  }

 private:
  // xterm.js takes UTF-8, so the double line is U+2550.
  Renderer renderer_{LineDrawing::utf8};
  PageKeys page_;
  WebKeyInput input_{page_};
  PageOutput output_;
  FramedDisplay display_{output_, renderer_};
  KeySource keys_{input_, display_};
  TimerPause pause_;
  bool ended_ = false;
};

}  // namespace

std::optional<std::string> Terminal::reason_not_to_start() { return std::nullopt; }

// The page shows what the program wrote until it starts the program again.
void Terminal::keep_message_in_sight() {}

std::unique_ptr<Terminal::BackEnd> Terminal::start_back_end() { return std::make_unique<PageBackEnd>(); }

}  // namespace console::terminal
