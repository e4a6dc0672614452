// Comparing terminal settings part by part, so that a failed restore says which flags it lost.
#include "tests/terminal_settings.h"

#include <cstddef>
#include <ios>
#include <sstream>

namespace console::terminal {

::testing::AssertionResult same_settings(const termios& actual, const termios& expected) {
  const struct {
    const char* part;
    tcflag_t actual;
    tcflag_t expected;
  } flags[] = {
      {"c_iflag", actual.c_iflag, expected.c_iflag},
      {"c_oflag", actual.c_oflag, expected.c_oflag},
      {"c_cflag", actual.c_cflag, expected.c_cflag},
      {"c_lflag", actual.c_lflag, expected.c_lflag},
  };
  for (const auto& f : flags) {
    if (f.actual != f.expected) {
      // Each piece streamed into an AssertionResult is formatted on its own,
      // so the hex manipulators need a stream that lasts the whole message.
      std::ostringstream text;
      text << f.part << " is " << std::showbase << std::hex << f.actual << " instead of " << f.expected;
      return ::testing::AssertionFailure() << text.str();
    }
  }
  for (std::size_t i = 0; i < NCCS; ++i) {
    if (actual.c_cc[i] != expected.c_cc[i]) {
      return ::testing::AssertionFailure() << "c_cc[" << i << "] is " << static_cast<int>(actual.c_cc[i])
                                           << " instead of " << static_cast<int>(expected.c_cc[i]);
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace console::terminal
