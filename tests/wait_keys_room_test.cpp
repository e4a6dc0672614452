// The key wait when memory runs out: run-time error 14, not a crash, in a child whose address space is capped.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "console/console.h"
#include "console/line_input.h"
#include "console/run_time_error.h"
#include "tests/support/scripted_console.h"

namespace console {
namespace {

// A key typed ahead for every call, up to a bound that no capped address
// space reaches, so that a cap the system does not enforce ends the wait too.
class EndlessKeys : public KeystrokeSource {
 public:
  std::optional<Keystroke> poll() override { return wait(); }
  Keystroke wait() override {
    if (++given_ > GIVE_AT_MOST) throw InputEnded();
    return Keystroke::character('A');
  }

 private:
  static constexpr long GIVE_AT_MOST = 64L * 1024 * 1024;
  long given_ = 0;
};

// AddressSanitizer's allocator ends the process when the cap stops it,
// instead of throwing std::bad_alloc, so the error cannot be seen there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool ALLOCATOR_THROWS = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool ALLOCATOR_THROWS = false;
#else
constexpr bool ALLOCATOR_THROWS = true;
#endif
#else
constexpr bool ALLOCATOR_THROWS = true;
#endif

constexpr int LIMIT_NOT_ENFORCED = 77;
constexpr rlim_t ROOM_ABOVE_NOW = 8L * 1024 * 1024;

// In the child: caps the address space a little above what it uses, then
// waits for more keys than fit. Exits 0 on error 14 at the key wait's place.
[[noreturn]] void wait_for_more_keys_than_fit() {
  long pages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  const rlim_t in_use = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
  const rlimit cap{in_use + ROOM_ABOVE_NOW, in_use + ROOM_ABOVE_NOW};
  if (pages == 0 || setrlimit(RLIMIT_AS, &cap) != 0) std::_Exit(LIMIT_NOT_ENFORCED);
  // An emulator may take the call and enforce nothing. The probe is kept in
  // a volatile, or a compiler may leave out an allocation it sees freed
  // unused (clang does) and take it as granted.
  void* volatile probe = std::malloc(2 * ROOM_ABOVE_NOW);
  if (probe != nullptr) {
    std::free(probe);
    std::_Exit(LIMIT_NOT_ENFORCED);
  }
  EndlessKeys keys;
  testing::QuietDisplay display;
  testing::PauseRecorder pause;
  Console console(keys, display, pause);
  try {
    wait_keys(console, INT_MAX);
  } catch (const RunTimeError& error) {
    const bool expected = error.number() == ErrorNumber::out_of_text_room &&
                          error.location() == error_location::WAIT_KEYS_TEXT;
    std::_Exit(expected ? 0 : 1);
  } catch (...) {
    std::_Exit(2);
  }
  std::_Exit(3);
}

TEST(WaitKeys, MoreKeysThanMemoryHoldsIsErrorFourteen) {
  if (!ALLOCATOR_THROWS) GTEST_SKIP() << "skipped: AddressSanitizer's allocator does not throw when memory runs out";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) wait_for_more_keys_than_fit();
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "wait status " << status;
  if (WEXITSTATUS(status) == LIMIT_NOT_ENFORCED) GTEST_SKIP() << "skipped: the address space cannot be capped here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another error, 2: another exception, 3: the wait returned";
}

}  // namespace
}  // namespace console
