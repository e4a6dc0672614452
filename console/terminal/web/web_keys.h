// WebKeys: keystrokes from the bytes the page's terminal delivers, decoded by the same KeyDecoder as on POSIX.
//
// The page queues what its terminal sends for each key or paste; the program
// takes that queue a bounded piece at a time, as the POSIX back end reads, and
// decodes it here. Waiting yields to the browser (PageInput::wait), so the
// page stays alive while the program waits for a key, and a lone Esc ends
// when the decoder's timeout has run out. What the
// page held when the program had not looked for a while (after a pause)
// waited unread, and the decoder is told so. The page never closes its
// keyboard: no InputEnded comes from here.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "console/keyboard.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/key_wait.h"

namespace console::terminal {

// Where the page's bytes come from, and its clock.
class PageInput {
 public:
  // The most one take hands over: a long paste waits in the page, not in
  // the program's memory.
  static constexpr std::size_t TAKE_AT_MOST = 4096;

  virtual ~PageInput() = default;
  // What was typed since the last call, in order: all of it when that is
  // less than TAKE_AT_MOST, else the first TAKE_AT_MOST bytes, the rest left
  // for the next call; empty when nothing was.
  virtual std::string take() = 0;
  // Yields to the page until something is typed or `deadline` (none: no
  // limit) has passed, whichever comes first.
  virtual void wait(std::optional<KeyTime> deadline) = 0;
  virtual KeyTime now() = 0;
};

class WebKeys : public KeystrokeSource {
 public:
  explicit WebKeys(PageInput& input) : input_(input) {}

  std::optional<Keystroke> poll() override;
  Keystroke wait() override;

 private:
  // Decodes what has arrived, for a look that began at `look`, and lets the
  // Esc timeout run out by the clock.
  void catch_up(KeyTime look);

  PageInput& input_;
  KeyDecoder decoder_;
  InputWatch watch_;
};

}  // namespace console::terminal
