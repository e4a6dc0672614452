// The run-time errors that end the program: their numbers, their locations, RunTimeError and error_stop.
//
// error_stop throws; only the entry point (or a test) catches RunTimeError,
// writes the report (error_report.h) and ends the run, so that every
// destructor runs and the terminal is always given back in a sane state.
#pragma once

#include <exception>

namespace console {

enum class ErrorNumber : int {
  invalid_operation = 5,  // an invalid argument or arithmetic operation
  overflow = 6,           // a value too large for single precision
  division_by_zero = 11,
  out_of_text_room = 14,  // no room left to hold a text
};

// Location numbers name the place in the program where an error arose. The
// console uses 100-199, the handicapper 200-299; each place has its own.
namespace error_location {
inline constexpr int LOCATE = 101;
inline constexpr int SET_COLOR = 102;
inline constexpr int WAIT_KEYS_COUNT = 103;
inline constexpr int NUMBER_ITEM = 104;
inline constexpr int PRINT_NUMBER = 105;
inline constexpr int TEXT_ITEM = 106;
inline constexpr int WAIT_KEYS_TEXT = 107;
}  // namespace error_location

class RunTimeError : public std::exception {
 public:
  RunTimeError(ErrorNumber number, int location) : number_(number), location_(location) {}
  ErrorNumber number() const { return number_; }
  int location() const { return location_; }
  const char* what() const noexcept override { return "run-time error"; }

 private:
  ErrorNumber number_;
  int location_;
};

// Ends the program with run-time error `number` at `location`.
[[noreturn]] void error_stop(ErrorNumber number, int location);

}  // namespace console
