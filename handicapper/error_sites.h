// The handicapper's location numbers for the run-time error report, one for
// each place in the handicapper where an error can arise.
#pragma once

namespace handicapper::error_site {

inline constexpr int dollars_per_race_quotient = 201;
inline constexpr int dollars_per_race_store = 202;
inline constexpr int finish_factor_quotient = 203;
inline constexpr int finish_factor_store = 204;
inline constexpr int composite_score_store = 205;

}  // namespace handicapper::error_site
