// The size of a terminal, and what stands on one too small for the grid. Kept
// apart from the sessions so that the POSIX and Windows back ends show the
// same notice.
#pragma once

#include <string>

namespace console::terminal {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// What stands on a terminal too small for the grid: the size needed and the
// size there is.
std::string size_notice(TerminalSize size);

}  // namespace console::terminal
