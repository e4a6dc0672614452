// Terminal: the program's terminal for the length of a run, from whichever
// back end the build chose (POSIX terminal, Windows console or web page). The entry
// point sees only this, so that one exit status logic serves every back end.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "console/display.h"
#include "console/keyboard.h"
#include "console/pause.h"

namespace console::terminal {

class Terminal {
 public:
  // Why the program cannot have the terminal here, if it cannot: a standard
  // input, output or error that is closed, or a terminal that cannot serve.
  // Asked first, before anything is opened.
  static std::optional<std::string> reason_not_to_start();

  // Called once the reason the program cannot run is on standard error:
  // where its window closes as the program ends (a Windows console the
  // program has to itself, as when started by a double click), waits for a
  // key, so that the reason can be read. Anywhere else it returns at once.
  static void keep_message_in_sight();

  // Takes the terminal: keyboard without echo, the session's opening bytes,
  // every way out registered to give it back. Throws std::system_error when
  // the terminal cannot be had.
  Terminal();
  // Gives the terminal back, unless end() has already.
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  KeystrokeSource& keys();
  Display& display();
  Pause& pause();

  // Gives the terminal back now, with the screen's content kept.
  void end();

  // What each back end builds behind this interface (back_end.h).
  struct BackEnd;

 private:
  // The build's back end, made by its own code.
  static std::unique_ptr<BackEnd> start_back_end();

  std::unique_ptr<BackEnd> back_end_;
};

}  // namespace console::terminal
