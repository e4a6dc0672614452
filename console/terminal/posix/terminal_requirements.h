// What the program needs before it takes the terminal: the standard descriptors open, a cursor it can place.
//
// Standard input, output and error must be open, and the terminal able to
// place the cursor. Each check says why the program cannot start, or nothing
// when it can.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace console::terminal {

// The first of standard input, output and error that is closed, as a reason
// ("standard input is closed"). Asked before anything else is opened, while
// no descriptor of the program's own can have taken a closed one's number.
std::optional<std::string> closed_standard_descriptor();

// Why the program cannot run on the terminal that `term` (the value of TERM,
// none when it is unset) names. Only "dumb" is refused: such a terminal shows
// control sequences as text. Any other name, an empty one, or none at all is
// taken to be a terminal of the VT100 family.
std::optional<std::string> unfit_terminal(std::optional<std::string_view> term);

}  // namespace console::terminal
