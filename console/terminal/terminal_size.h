// TerminalSize: the size of a terminal or console window in character cells,
// as every back end tells it. No system header, so that each can include it.
#pragma once

namespace console::terminal {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

}  // namespace console::terminal
