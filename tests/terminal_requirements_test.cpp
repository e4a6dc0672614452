// The terminals the program refuses by name, and the ones it takes.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "console/terminal/posix/terminal_requirements.h"

namespace console::terminal {
namespace {

TEST(TerminalRequirements, OnlyADumbTerminalIsRefused) {
  struct Case {
    std::optional<std::string_view> term;
    bool refused;
  };
  const Case cases[] = {
      {"dumb", true},
      {std::nullopt, false},  // TERM unset: a terminal of the VT100 family is assumed
      {"", false},
      {"xterm-256color", false},
      {"vt100", false},
      {"linux", false},
      {"screen", false},
      {"dumb-emacs-ansi", false},  // a name of its own, not "dumb"
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unfit_terminal(c.term).has_value(), c.refused) << (c.term ? *c.term : "(unset)");
  }
  // The reason names what such a terminal lacks.
  EXPECT_NE(unfit_terminal("dumb")->find("cursor addressing"), std::string::npos);
}

}  // namespace
}  // namespace console::terminal
