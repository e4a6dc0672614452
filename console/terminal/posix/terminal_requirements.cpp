// The checks made before the terminal is taken.
#include "console/terminal/posix/terminal_requirements.h"

#include <fcntl.h>

#include <cerrno>

namespace console::terminal {

std::optional<std::string> closed_standard_descriptor() {
  constexpr const char* NAMES[] = {"standard input", "standard output", "standard error"};
  for (int fd = 0; fd <= 2; ++fd) {
    // F_GETFD only reads the descriptor's flags, so the probe changes nothing; EBADF means the
    // number is not open.
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) return std::string(NAMES[fd]) + " is closed";
  }
  return std::nullopt;
}

std::optional<std::string> unfit_terminal(std::optional<std::string_view> term) {
  // An empty optional equals no string, so an unset TERM passes; the match is exact, so
  // "dumb-color" passes too.
  if (term == "dumb") return "TERM=dumb: the terminal lacks cursor addressing, which the program needs";
  return std::nullopt;
}

}  // namespace console::terminal
