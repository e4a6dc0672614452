// expect_run_time_error: the one way a test says that a call ends with a given run-time error.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "console/run_time_error.h"

namespace console::testing {

// Runs `call` and expects it to end with run-time error `number`, raised at
// `location` when one is given; returning normally is a failure. Inside a
// loop, a SCOPED_TRACE names the case.
template <typename Call>
void expect_run_time_error(ErrorNumber number, std::optional<int> location, Call&& call) {
  try {
    call();
  } catch (const RunTimeError& error) {
    EXPECT_EQ(static_cast<int>(error.number()), static_cast<int>(number)) << "the error number";
    if (location) {
      EXPECT_EQ(error.location(), *location) << "the error's location";
    }
    return;
  }
  ADD_FAILURE() << "no run-time error; expected error " << static_cast<int>(number);
}

template <typename Call>
void expect_run_time_error(ErrorNumber number, Call&& call) {
  expect_run_time_error(number, std::nullopt, std::forward<Call>(call));
}

}  // namespace console::testing
