// Raising a run-time error.
#include "console/run_time_error.h"

namespace console {

void error_stop(ErrorNumber number, int location) { throw RunTimeError(number, location); }

}  // namespace console
