// differential_count: how many random cases each differential test draws.
#pragma once

#include <cstdlib>

namespace console::testing {

// HANDICAP_DIFFERENTIAL_COUNT when set (for a long run), otherwise a size
// that keeps every test run quick.
inline int differential_count() {
  const char* setting = std::getenv("HANDICAP_DIFFERENTIAL_COUNT");
  return setting != nullptr ? std::atoi(setting) : 200000;
}

}  // namespace console::testing
