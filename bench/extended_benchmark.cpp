// extended_benchmark: nanoseconds per operation of the working format,
// Extended, beside the same operation on the machine's long double (the x87
// format on x86-64, where the two give the same bits). It prints figures and
// checks nothing.
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "console/extended.h"
#include "console/number_format.h"

namespace {

using console::Extended;
using console::Single;
using Clock = std::chrono::steady_clock;

constexpr std::size_t OPERANDS = 4096;
constexpr double SECONDS_PER_FIGURE = 0.25;

// Operands as the program has them: stored singles of the size of winnings,
// races and finishes, and the products and quotients worked out from them.
struct Operands {
  std::vector<Single> singles_a;
  std::vector<Single> singles_b;
  std::vector<Extended> extended_a;
  std::vector<Extended> extended_b;
  std::vector<long double> long_a;
  std::vector<long double> long_b;
};

Operands make_operands() {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<float> size(0.5f, 50000.0f);
  Operands operands;
  for (std::size_t i = 0; i < OPERANDS; ++i) {
    const Single a = size(random);
    const Single b = size(random);
    operands.singles_a.push_back(a);
    operands.singles_b.push_back(b);
    // One operation deep, as in Extended{a} * b: full 64-bit significands.
    operands.extended_a.push_back(Extended{a} / b);
    operands.extended_b.push_back(Extended{b} * 0.9);
    operands.long_a.push_back(static_cast<long double>(a) / b);
    operands.long_b.push_back(static_cast<long double>(b) * 0.9);
  }
  return operands;
}

// Runs `pass` (one sweep over the operands) until SECONDS_PER_FIGURE have
// gone by and gives the time per operation.
template <typename Pass>
double nanoseconds_per_operation(Pass pass) {
  pass();  // warm the caches
  long passes = 0;
  const auto start = Clock::now();
  std::chrono::duration<double> elapsed{};
  do {
    for (int i = 0; i < 16; ++i) pass();
    passes += 16;
    elapsed = Clock::now() - start;
  } while (elapsed.count() < SECONDS_PER_FIGURE);
  return elapsed.count() * 1e9 / (static_cast<double>(passes) * OPERANDS);
}

// Keeps the results alive, so that no sweep is optimised away.
template <typename T>
void keep(const std::vector<T>& values) {
  unsigned char folded = 0;
  for (const T& value : values) folded ^= std::bit_cast<std::array<unsigned char, sizeof(T)>>(value)[0];
  volatile unsigned char sink = folded;
  (void)sink;
}

void print_row(const char* operation, double extended, double long_double) {
  if (long_double > 0) {
    std::printf("  %-34s %8.2f %12.2f %9.1fx\n", operation, extended, long_double, extended / long_double);
  } else {
    std::printf("  %-34s %8.2f %12s\n", operation, extended, "-");
  }
}

}  // namespace

int main() {
  const Operands in = make_operands();
  std::vector<Extended> extended_out(OPERANDS);
  std::vector<long double> long_out(OPERANDS);
  std::vector<Single> single_out(OPERANDS);

  // One binary operation over both operand lists, on each type.
  const auto binary = [&](const char* name, auto operation) {
    const double ours = nanoseconds_per_operation([&] {
      for (std::size_t i = 0; i < OPERANDS; ++i) extended_out[i] = operation(in.extended_a[i], in.extended_b[i]);
      keep(extended_out);
    });
    const double theirs = nanoseconds_per_operation([&] {
      for (std::size_t i = 0; i < OPERANDS; ++i) long_out[i] = operation(in.long_a[i], in.long_b[i]);
      keep(long_out);
    });
    print_row(name, ours, theirs);
  };

  std::printf("extended_benchmark: nanoseconds per operation (%zu operands, %.2f s a figure)\n", OPERANDS,
              SECONDS_PER_FIGURE);
  std::printf("  long double here has a %d-bit significand%s\n", std::numeric_limits<long double>::digits,
              std::numeric_limits<long double>::digits == 64 ? " (the x87 format, in hardware)" : "");
  std::printf("  %-34s %8s %12s %10s\n", "operation", "Extended", "long double", "ratio");
  binary("a + b", [](auto a, auto b) { return a + b; });
  binary("a - b", [](auto a, auto b) { return a - b; });
  binary("a * b", [](auto a, auto b) { return a * b; });
  binary("a / b", [](auto a, auto b) { return a / b; });
  binary("a < b", [](auto a, auto b) { return a < b ? a : b; });

  // From stored singles, as the program's expressions begin.
  print_row("single * single",
            nanoseconds_per_operation([&] {
              for (std::size_t i = 0; i < OPERANDS; ++i) extended_out[i] = Extended{in.singles_a[i]} * in.singles_b[i];
              keep(extended_out);
            }),
            nanoseconds_per_operation([&] {
              for (std::size_t i = 0; i < OPERANDS; ++i) {
                long_out[i] = static_cast<long double>(in.singles_a[i]) * in.singles_b[i];
              }
              keep(long_out);
            }));
  print_row("floor(100 * (single + 0.005)) / 100",
            nanoseconds_per_operation([&] {
              for (std::size_t i = 0; i < OPERANDS; ++i) {
                extended_out[i] = floor(100 * (Extended{in.singles_a[i]} + 0.005)) / 100;
              }
              keep(extended_out);
            }),
            nanoseconds_per_operation([&] {
              for (std::size_t i = 0; i < OPERANDS; ++i) {
                long_out[i] = std::floor(100 * (static_cast<long double>(in.singles_a[i]) + 0.005)) / 100;
              }
              keep(long_out);
            }));
  print_row("floor(a * 100)", nanoseconds_per_operation([&] {
              for (std::size_t i = 0; i < OPERANDS; ++i) extended_out[i] = floor(in.extended_a[i] * 100);
              keep(extended_out);
            }),
            nanoseconds_per_operation([&] {
              for (std::size_t i = 0; i < OPERANDS; ++i) long_out[i] = std::floor(in.long_a[i] * 100);
              keep(long_out);
            }));
  // The store, against the plain conversion that did it before; neither
  // meets an error here.
  print_row("store_single",
            nanoseconds_per_operation([&] {
              for (std::size_t i = 0; i < OPERANDS; ++i) single_out[i] = console::store_single(in.extended_a[i], 0);
              keep(single_out);
            }),
            nanoseconds_per_operation([&] {
              for (std::size_t i = 0; i < OPERANDS; ++i) single_out[i] = static_cast<Single>(in.long_a[i]);
              keep(single_out);
            }));
  std::size_t characters = 0;
  print_row("format_number",
            nanoseconds_per_operation([&] {
              for (std::size_t i = 0; i < OPERANDS; ++i) characters += console::format_number(in.extended_a[i]).size();
            }),
            0);
  std::printf("  (%zu characters formatted)\n", characters);
}
