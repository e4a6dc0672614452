// The choice between the renderer's frame and the notice for a terminal too small.
#include "console/terminal/sized_frames.h"

namespace console::terminal {

std::optional<DisplayOutput> SizedFrames::next(const TextScreen& screen, std::optional<TerminalSize> size) {
  if (size && (size->columns < SCREEN_WIDTH || size->rows < SCREEN_ROWS)) {
    if (notice_shown_ == size) return std::nullopt;
    notice_shown_ = size;
    // The notice clears the terminal, so the grid must be drawn whole after it.
    renderer_.invalidate();
    return DisplayOutput{renderer_.size_notice(size->columns, size->rows), true};  // just after the size it names
  }
  notice_shown_.reset();
  return DisplayOutput{renderer_.frame(screen), screen.cursor_column() != 1};
}

void SizedFrames::forget_shown() {
  renderer_.invalidate();
  notice_shown_.reset();
}

}  // namespace console::terminal
