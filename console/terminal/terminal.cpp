// Terminal over whichever back end the build chose.
#include "console/terminal/terminal.h"

#include "console/terminal/back_end.h"

namespace console::terminal {

Terminal::Terminal() : back_end_(start_back_end()) {}
Terminal::~Terminal() = default;

KeystrokeSource& Terminal::keys() { return back_end_->keys(); }
Display& Terminal::display() { return back_end_->display(); }
Pause& Terminal::pause() { return back_end_->pause(); }
void Terminal::end() { back_end_->end(); }

}  // namespace console::terminal
