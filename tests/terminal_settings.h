// same_settings: whether two sets of terminal settings are the same, for the tests that check one was put back.
#pragma once

#include <termios.h>

#include <gtest/gtest.h>

namespace console::terminal {

// Compares the four flag words and the control characters, the parts that raw
// mode changes or that a careless restore could lose; the speeds are left out,
// since nothing here sets them. A failure names the first part that differs.
::testing::AssertionResult same_settings(const termios& actual, const termios& expected);

}  // namespace console::terminal
