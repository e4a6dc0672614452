// Placeholder entry point until the terminal back end lands.
#include "console/scripted_keys.h"
#include "handicapper/program_flow.h"

int main() {
  console::ScriptedKeys keys;
  keys.type("x");
  console::QuietDisplay display;
  console::InstantPause pause;
  console::Console console(keys, display, pause);
  handicapper::run_program(console);
  return 0;
}
