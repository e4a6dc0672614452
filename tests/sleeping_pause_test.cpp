// The pause as a sleep: it lasts at least its steps, so that keys typed meanwhile wait for the screen after it.
#include <gtest/gtest.h>

#include <chrono>

#include "console/terminal/sleeping_pause.h"

namespace console::terminal {
namespace {

TEST(SleepingPause, LastsAtLeastItsSteps) {
  SleepingPause pause;
  const auto start = std::chrono::steady_clock::now();
  pause.count_steps(200);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 200 * PAUSE_STEP);
}

}  // namespace
}  // namespace console::terminal
