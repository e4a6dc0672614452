// The handicapper's location numbers for the run-time error report, one for each place an error can arise.
#pragma once

namespace handicapper::error_location {

inline constexpr int DOLLARS_PER_RACE_QUOTIENT = 201;
inline constexpr int DOLLARS_PER_RACE_STORE = 202;
inline constexpr int FINISH_FACTOR_QUOTIENT = 203;
inline constexpr int FINISH_FACTOR_STORE = 204;
inline constexpr int COMPOSITE_SCORE_STORE = 205;

}  // namespace handicapper::error_location
