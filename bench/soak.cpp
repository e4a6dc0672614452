// The soak run: one long session through the whole program, with figures.
//
//   soak [RACES]                    RACES races (default 10000) on the in-memory
//                                   console, drawn through the real renderer
//                                   into a byte counter, pauses taking no time
//   soak --process PROGRAM [RACES]  the same kind of session (default 200 races)
//                                   piped into the built program itself
//
// The in-memory run prints races per second, bytes written per race, peak
// memory and the resident size after 10%, 50% and 100% of the races; it fails
// when the resident size grows by more than MAX_GROWTH_KIB between the first
// and the last of those, or when the session does not end as planned.
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bench/piped_run.h"
#include "bench/process_memory.h"
#include "bench/soak_session.h"
#include "console/console.h"
#include "console/run_time_error.h"
#include "console/terminal/renderer.h"
#include "console/terminal/sleeping_pause.h"
#include "handicapper/run_end.h"

namespace {

using console::terminal::LineDrawing;
using console::terminal::Renderer;

constexpr std::uint64_t SESSION_SEED = 0x50a4'2026;
constexpr long MAX_GROWTH_KIB = 1024;

// Draws every frame through the renderer and keeps only the count of bytes.
class CountingDisplay : public console::Display {
 public:
  explicit CountingDisplay(Renderer& renderer) : renderer_(renderer) {}
  void present(const console::TextScreen& screen) override {
    bytes += static_cast<long long>(renderer_.frame(screen).size());
    ++frames;
  }
  long long bytes = 0;
  long frames = 0;

 private:
  Renderer& renderer_;
};

// Pauses that take no time; only their steps are added up.
class CountingPause : public console::Pause {
 public:
  void count_steps(long steps) override { total_steps += steps; }
  long long total_steps = 0;
};

// The resident size now; where the system does not tell it, the peak so far,
// which a leak raises just the same.
long resident_kib() { return bench::resident_now_kib().value_or(bench::peak_resident_kib()); }

// A race count of at least 1, or 0 when `text` is not one.
long parse_count(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value >= 1 ? value : 0;
}

int bad_count(const char* text) {
  std::fprintf(stderr, "soak: the race count must be a whole number of at least 1, not \"%s\"\n", text);
  return 2;
}

// What a session left behind: whether it ended on the last race's "N".
struct SessionEnd {
  bool normal = false;
  std::string reason;
};

// The session run to its last frame as the program runs, and told apart by
// how it ended; a session script that loses its place in the program throws
// std::logic_error, which no run of the program does.
SessionEnd run_session(console::Console& console) {
  try {
    const handicapper::RunEnd end = handicapper::run_to_end(console);
    switch (end.way) {
      case handicapper::RunEnd::Way::normal: return {true, {}};
      case handicapper::RunEnd::Way::run_time_error:
        return {false, "run-time error " + std::to_string(static_cast<int>(end.error->number())) + " at " +
                           std::to_string(end.error->location())};
      case handicapper::RunEnd::Way::input_ended: return {false, "the keystrokes ran out"};
    }
  } catch (const std::logic_error& error) {
    return {false, error.what()};
  }
  return {false, "an end the soak does not know"};
}

int soak_in_memory(long races) {
  Renderer renderer(LineDrawing::utf8);
  CountingDisplay display(renderer);
  CountingPause pause;

  // The resident size is sampled every hundredth of the run; the 10%, 50%
  // and 100% figures are the samples at those points.
  const long sample_every = races >= 100 ? races / 100 : 1;
  long resident_at_10 = 0;
  long resident_at_50 = 0;
  long resident_at_100 = 0;
  long resident_highest = 0;
  const auto start = std::chrono::steady_clock::now();
  auto on_race_done = [&](long done) {
    if (done % sample_every != 0 && done != races) return;
    const long resident = resident_kib();
    if (resident > resident_highest) resident_highest = resident;
    const auto report = [&](int percent, long& slot) {
      if (slot != 0 || done * 100 < races * percent) return;
      slot = resident;
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::printf("  after %3d%% (%ld races, %.2f s): resident %ld KiB\n", percent, done, seconds, resident);
    };
    report(10, resident_at_10);
    report(50, resident_at_50);
    report(100, resident_at_100);
  };

  bench::SoakSession session(races, SESSION_SEED, on_race_done);
  console::Console console(session, display, pause);
  session.watch(console.screen);

  std::printf("soak: %ld races on the in-memory console, drawn through the renderer\n", races);
  if (!bench::resident_now_kib()) {
    std::printf("  (no /proc/self/statm here: the resident figures below are the peak so far)\n");
  }
  const long resident_before = resident_kib();
  display.bytes += static_cast<long long>(renderer.session_start().size());
  const SessionEnd end = run_session(console);
  display.bytes += static_cast<long long>(renderer.session_end().size());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  if (!end.normal || session.races_done() != races) {
    std::fprintf(stderr, "soak: the session stopped after %ld of %ld races: %s\n", session.races_done(), races,
                 end.reason.c_str());
    return 1;
  }
  const long growth = resident_at_100 - resident_at_10;
  std::printf("  races per second:      %.0f\n", static_cast<double>(races) / seconds);
  std::printf("  keystrokes per second: %.0f (%ld keystrokes, %ld frames)\n",
              static_cast<double>(session.keystrokes()) / seconds, session.keystrokes(), display.frames);
  std::printf("  bytes written per race: %.0f (%lld in all)\n", static_cast<double>(display.bytes) / races,
              display.bytes);
  std::printf("  horses turned away: %ld; full fields answered Y: %ld; pause steps counted: %lld\n",
              session.horses_turned_away(), session.full_fields(), pause.total_steps);
  std::printf("  resident before the run %ld KiB, highest sample %ld KiB; peak (ru_maxrss) %ld KiB\n",
              resident_before, resident_highest, bench::peak_resident_kib());
  std::printf("  growth from 10%% to 100%% of the races: %ld KiB\n", growth);
  if (growth > MAX_GROWTH_KIB) {
    std::fprintf(stderr, "soak: memory grows with the number of races (%ld KiB)\n", growth);
    return 1;
  }
  std::printf("  memory flat: yes\n");
  return 0;
}

// Plays the same kind of session in memory to learn its keystrokes, then pipes
// their bytes into the program.
int soak_process(const std::string& program, long races) {
  std::string input;
  {
    Renderer renderer(LineDrawing::utf8);
    CountingDisplay display(renderer);
    CountingPause pause;
    bench::SoakSession session(races, SESSION_SEED, nullptr);
    session.record_into(&input);
    console::Console console(session, display, pause);
    session.watch(console.screen);
    const SessionEnd end = run_session(console);
    if (!end.normal) {
      std::fprintf(stderr, "soak: the recorded session did not end as planned: %s\n", end.reason.c_str());
      return 1;
    }
    // The program sleeps through its pauses; that time is not its own work.
    const double pause_seconds =
        std::chrono::duration<double>(console::terminal::PAUSE_STEP * pause.total_steps).count();
    std::printf("soak: %ld races piped into %s (%zu bytes of input, %ld horses turned away,\n"
                "      %.2f s of pauses the program sleeps through)\n",
                races, program.c_str(), input.size(), session.horses_turned_away(), pause_seconds);

    const bench::PipedRunFigures figures = bench::run_piped(program, input);
    if (figures.exit_status != 0) {
      std::fprintf(stderr, "soak: the program ended with status %d instead of 0\n", figures.exit_status);
      return 1;
    }
    const double working = figures.wall_seconds - pause_seconds;
    std::printf("  wall time %.2f s, of which %.2f s outside the pauses (%.0f races per second)\n",
                figures.wall_seconds, working, static_cast<double>(races) / working);
    std::printf("  cpu time %.3f s (%.0f races per cpu second); peak memory (ru_maxrss) %ld KiB\n",
                figures.cpu_seconds, figures.cpu_seconds > 0 ? static_cast<double>(races) / figures.cpu_seconds : 0.0,
                figures.peak_memory_kib);
    std::printf("  bytes written per race: %.0f (%lld in all)\n",
                static_cast<double>(figures.bytes_written) / races, figures.bytes_written);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc >= 2 && std::string_view(argv[1]) == "--process") {
      if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: soak --process PROGRAM [RACES]\n");
        return 2;
      }
      const long races = argc == 4 ? parse_count(argv[3]) : 200;
      return races == 0 ? bad_count(argv[3]) : soak_process(argv[2], races);
    }
    if (argc > 2) {
      std::fprintf(stderr, "usage: soak [RACES] | soak --process PROGRAM [RACES]\n");
      return 2;
    }
    const long races = argc == 2 ? parse_count(argv[1]) : 10000;
    return races == 0 ? bad_count(argv[1]) : soak_in_memory(races);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "soak: %s\n", failure.what());
    return 1;
  }
}
