// Stored: what storing an Extended into single precision gave, the bits or the error, as one comparable value.
#pragma once

#include <bit>
#include <cstdint>

#include "console/extended.h"
#include "console/run_time_error.h"

namespace console {

// The stored single's bits, or the number of the error the store raised
// (bits 0 then), so that a table of cases or a differential can hold either.
struct Stored {
  std::uint32_t bits = 0;
  int error = 0;
  bool operator==(const Stored&) const = default;
};

inline Stored stored(Extended value) {
  try {
    return {std::bit_cast<std::uint32_t>(store_single(value, 0)), 0};
  } catch (const RunTimeError& error) {
    return {0, static_cast<int>(error.number())};
  }
}

}  // namespace console
