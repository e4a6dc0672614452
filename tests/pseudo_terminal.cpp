// Opening a pseudo-terminal with the POSIX calls, so that the terminal tests
// need neither openpty's header nor its library, which differ between systems.
#include "tests/pseudo_terminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace console::terminal {
namespace {

[[noreturn]] void fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

}  // namespace

PseudoTerminal open_pseudo_terminal(std::optional<winsize> size) {
  PseudoTerminal ends;
  ends.master = posix_openpt(O_RDWR | O_NOCTTY);
  if (ends.master < 0) fail("posix_openpt");
  const auto give_up = [&](const char* what) {
    const int error = errno;
    close(ends.master);
    errno = error;
    fail(what);
  };
  if (grantpt(ends.master) != 0) give_up("grantpt");
  if (unlockpt(ends.master) != 0) give_up("unlockpt");
  const char* name = ptsname(ends.master);
  if (name == nullptr) give_up("ptsname");
  ends.slave = open(name, O_RDWR | O_NOCTTY);
  if (ends.slave < 0) give_up("open the terminal device");
  if (size && ioctl(ends.master, TIOCSWINSZ, &*size) != 0) {
    const int error = errno;
    close(ends.slave);
    errno = error;
    give_up("set the terminal size");
  }
  return ends;
}

}  // namespace console::terminal
