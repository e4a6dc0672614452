// posix_frames: the screens the POSIX terminal shows for a script of typed bytes, as JSON, for the browser test to
// hold the page's screens against.
//
//   posix_frames < script       one step a line: the bytes typed, in hex
//
// The program runs with the POSIX back end's own pieces (the KeyDecoder for
// the bytes, the display's UTF-8 frames) drawn into the libvterm terminal of
// the terminal tests. A screen is taken each time the program waits for a key
// with every byte typed so far used up, and at the end of the run; the first
// is the one before any step. So the k-th screen is what the page must show
// once step k has been typed and the program stands waiting again.
//
// Each screen: 25 rows of 80 cells, each [character ("" where nothing was
// written since an erase), foreground, background (terminal palette 0-15, -1
// for the terminal's default, -2 for any other), blink, other attributes],
// then the cursor's row and column (1-based) and whether it shows.
#include <chrono>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/terminal/framed_display.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/renderer.h"
#include "handicapper/run_end.h"
#include "tests/emulated_terminal.h"
#include "tests/support/scripted_console.h"

namespace {

using console::terminal::EmulatedTerminal;

std::string utf8(char32_t c) {
  std::string out;
  console::terminal::append_utf8(out, c);
  return out;
}

std::string json_string(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static constexpr char HEX[] = "0123456789abcdef";
      out += "\\u00";
      out += HEX[(c >> 4) & 0xF];
      out += HEX[c & 0xF];
    } else {
      out += c;
    }
  }
  return out + '"';
}

std::string screen_json(const EmulatedTerminal& terminal) {
  std::ostringstream out;
  out << "{\"rows\":[";
  for (int row = 1; row <= terminal.rows(); ++row) {
    out << (row > 1 ? "," : "") << '[';
    for (int column = 1; column <= terminal.columns(); ++column) {
      const auto cell = terminal.cell(row, column);
      out << (column > 1 ? "," : "") << '[' << json_string(cell.character == 0 ? "" : utf8(cell.character)) << ','
          << cell.foreground << ',' << cell.background << ',' << (cell.blink ? "true" : "false") << ','
          << (cell.other_attributes ? "true" : "false") << ']';
    }
    out << ']';
  }
  out << "],\"cursor\":[" << terminal.cursor_row() << ',' << terminal.cursor_column() << ','
      << (terminal.cursor_visible() ? "true" : "false") << "]}";
  return out.str();
}

// The emulated terminal as the display's output, the size of the grid.
class EmulatedOutput : public console::terminal::TerminalOutput {
 public:
  explicit EmulatedOutput(EmulatedTerminal& terminal) : terminal_(terminal) {}
  std::optional<console::terminal::TerminalSize> size() const override {
    return console::terminal::TerminalSize{terminal_.columns(), terminal_.rows()};
  }
  void set_cursor_mid_line(bool) override {}
  void write(std::string_view bytes) override { terminal_.feed(bytes); }

 private:
  EmulatedTerminal& terminal_;
};

// The script's steps through the KeyDecoder, a screen taken whenever a wait
// finds the step used up.
class SteppedKeys : public console::KeystrokeSource {
 public:
  SteppedKeys(std::vector<std::string> steps, EmulatedTerminal& terminal, std::vector<std::string>& screens)
      : steps_(std::move(steps)), terminal_(terminal), screens_(screens) {}

  std::optional<console::Keystroke> poll() override { return decoder_.take(); }

  console::Keystroke wait() override {
    for (;;) {
      if (auto key = decoder_.take()) return *key;
      screens_.push_back(screen_json(terminal_));
      if (next_ == steps_.size()) throw console::InputEnded();
      // Each step is typed after the program has gone quiet, so whatever it
      // leaves unfinished (a lone Esc) times out before the next.
      now_ += std::chrono::seconds(1);
      decoder_.feed(steps_[next_++], now_);
      decoder_.input_seen_empty(now_ + std::chrono::seconds(1));
    }
  }

  std::size_t unused_steps() const { return steps_.size() - next_; }

 private:
  std::vector<std::string> steps_;
  std::size_t next_ = 0;
  EmulatedTerminal& terminal_;
  std::vector<std::string>& screens_;
  console::terminal::KeyDecoder decoder_;
  console::terminal::KeyTime now_{};
};

bool from_hex(const std::string& line, std::string& bytes) {
  if (line.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < line.size(); i += 2) {
    std::size_t used = 0;
    const int byte = std::stoi(line.substr(i, 2), &used, 16);
    if (used != 2) return false;
    bytes += static_cast<char>(byte);
  }
  return true;
}

}  // namespace

int main() {
  std::vector<std::string> steps;
  for (std::string line; std::getline(std::cin, line);) {
    std::string bytes;
    if (!from_hex(line, bytes)) {
      std::cerr << "posix_frames: not a line of hex: " << line << '\n';
      return 2;
    }
    steps.push_back(bytes);
  }

  EmulatedTerminal terminal;
  EmulatedOutput output(terminal);
  console::terminal::Renderer renderer(console::terminal::LineDrawing::utf8);
  output.write(renderer.session_start());
  console::terminal::FramedDisplay display(output, renderer);
  std::vector<std::string> screens;
  SteppedKeys keys(std::move(steps), terminal, screens);
  console::testing::PauseRecorder pause;
  console::Console console(keys, display, pause);
  const char* end = "input ended";
  switch (handicapper::run_to_end(console).way) {
    case handicapper::RunEnd::Way::normal: end = "normal"; break;
    case handicapper::RunEnd::Way::run_time_error: end = "run-time error"; break;
    case handicapper::RunEnd::Way::input_ended: break;
  }
  screens.push_back(screen_json(terminal));

  std::cout << "{\"end\":" << json_string(end) << ",\"unused_steps\":" << keys.unused_steps() << ",\"screens\":[";
  for (std::size_t i = 0; i < screens.size(); ++i) std::cout << (i > 0 ? ",\n" : "\n") << screens[i];
  std::cout << "]}\n";
}
