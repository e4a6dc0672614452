// A fresh pseudo-terminal for the tests that need a real terminal device.
#pragma once

#include <sys/ioctl.h>

#include <optional>

namespace console::terminal {

// The two ends of a pseudo-terminal: `master` is the side a terminal
// emulator holds, `slave` the terminal device a program reads and writes.
// The caller closes both.
struct PseudoTerminal {
  int master = -1;
  int slave = -1;
};

// Opens a pseudo-terminal with the portable calls (posix_openpt, grantpt,
// unlockpt, ptsname), neither end becoming the caller's controlling
// terminal; sets its size when one is given. Throws std::system_error when
// the system has none to give.
PseudoTerminal open_pseudo_terminal(std::optional<winsize> size = std::nullopt);

}  // namespace console::terminal
