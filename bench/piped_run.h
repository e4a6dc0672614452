// The built program run as a whole process, for the soak run's second figure.
//
// Its keyboard input comes from a byte stream and its output is counted.
#pragma once

#include <string>
#include <string_view>

namespace bench {

struct PipedRunFigures {
  int exit_status = -1;          // the program's exit status; -1 if a signal ended it
  double wall_seconds = 0;
  double cpu_seconds = 0;        // user and system time of the program
  long peak_memory_kib = 0;      // the program's peak resident size (ru_maxrss)
  long long bytes_written = 0;   // everything it wrote to its standard output
};

// Starts `program` with `input` as its standard input (a file, not a
// terminal), reads its standard output to the end and waits for it.
// Throws std::system_error when the process cannot be set up.
PipedRunFigures run_piped(const std::string& program, std::string_view input);

}  // namespace bench
