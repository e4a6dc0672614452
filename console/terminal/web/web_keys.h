// WebKeyInput: the bytes the page's terminal delivers, as the key source's input.
//
// The page queues what its terminal sends for each key or paste; the program
// takes that queue a bounded piece at a time, as the POSIX back end reads.
// Waiting yields to the browser (PageInput::wait), so the page stays alive
// while the program waits for a key, and a lone Esc ends when the decoder's
// timeout has run out. The page never closes its keyboard: the input never
// ends.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "console/terminal/key_source.h"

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

class WebKeyInput : public KeyInput {
 public:
  explicit WebKeyInput(PageInput& page) : page_(page) {}

  InputFound take() override;
  InputWoken wait(std::optional<KeyTime> deadline) override;
  KeyTime now() override { return page_.now(); }

 private:
  PageInput& page_;
};

}  // namespace console::terminal
