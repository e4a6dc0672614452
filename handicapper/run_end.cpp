// How a run ends: the error report, the end of the input, and the last frame.
#include "handicapper/run_end.h"

#include <system_error>

#include "console/error_report.h"
#include "handicapper/program_flow.h"

namespace handicapper {

RunEnd run_to_end(console::Console& console) {
  RunEnd end;
  try {
    run_program(console);
  } catch (const console::RunTimeError& error) {
    console::write_error_report(console.screen, error);
    end = {RunEnd::Way::run_time_error, error};
  } catch (const console::InputEnded&) {
    end.way = RunEnd::Way::input_ended;
  }
  try {
    console.present();
  } catch (const console::InputEnded&) {
    // The terminal hung up: wherever that happens, it is the end of the input.
    end = {RunEnd::Way::input_ended, std::nullopt};
  } catch (const std::system_error&) {
    // The input ended first, and the output went with it: the end of the
    // input is the news, not the frame that could not follow it.
    if (end.way != RunEnd::Way::input_ended) throw;
  }
  return end;
}

}  // namespace handicapper
