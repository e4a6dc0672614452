// Terminal::BackEnd, what each back end builds behind Terminal, and FramedBackEnd, which wires a session's parts.
//
// A back end writes its session (the output, and the terminal's settings for
// the length of a run), its KeyInput and its start_back_end(); FramedBackEnd
// wires them to the renderer, the display, the key source and the pause in
// the order each needs the one before.
#pragma once

#include <memory>
#include <utility>

#include "console/display.h"
#include "console/keyboard.h"
#include "console/pause.h"
#include "console/terminal/framed_display.h"
#include "console/terminal/key_source.h"
#include "console/terminal/renderer.h"
#include "console/terminal/sleeping_pause.h"
#include "console/terminal/terminal.h"

namespace console::terminal {

struct Terminal::BackEnd {
  virtual ~BackEnd() = default;
  virtual KeystrokeSource& keys() = 0;
  virtual Display& display() = 0;
  virtual Pause& pause() = 0;
  // Gives the terminal back; once is enough.
  virtual void end() = 0;
};

// `Session` is a TerminalOutput made from the renderer's opening and closing
// bytes, with an end(); `Input` the KeyInput that `make_input(session,
// display)` makes.
template <class Session, class Input>
class FramedBackEnd final : public Terminal::BackEnd {
 public:
  template <class MakeInput>
  FramedBackEnd(Renderer renderer, MakeInput make_input)
      : renderer_(std::move(renderer)),
        session_(renderer_.session_start(), renderer_.session_end()),
        display_(session_, renderer_),
        input_(make_input(session_, display_)),
        keys_(input_, display_) {}

  KeystrokeSource& keys() override { return keys_; }
  Display& display() override { return display_; }
  Pause& pause() override { return pause_; }
  void end() override { session_.end(); }

 private:
  Renderer renderer_;
  Session session_;
  FramedDisplay display_;
  Input input_;
  KeySource keys_;
  SleepingPause pause_;
};

}  // namespace console::terminal
