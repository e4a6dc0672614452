// The Windows key source's decisions: how long it waits, how it waits on a pipe.
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "console/terminal/windows/console_key_wait.h"

namespace console::terminal {
namespace {

using std::chrono::milliseconds;

constexpr KeyTime T0{};

TEST(InputWait, TheShorterOfTheDecodersDeadlineAndTheNoticesSizeCheck) {
  const struct {
    bool notice_shown;
    std::optional<KeyTime> deadline;
    std::optional<milliseconds> wait;
  } cases[] = {
      {false, std::nullopt, std::nullopt},  // as long as it takes
      {true, std::nullopt, NOTICE_SIZE_CHECK},
      {false, T0 + milliseconds(30), milliseconds(30)},
      {true, T0 + milliseconds(30), milliseconds(30)},
      {true, T0 + milliseconds(400), NOTICE_SIZE_CHECK},
      {false, T0 - milliseconds(5), milliseconds(0)},  // already past: a look, no wait
      {false, T0 + std::chrono::microseconds(200), milliseconds(1)},  // rounded up, never short
  };
  for (const auto& c : cases) {
    EXPECT_EQ(input_wait(c.notice_shown, c.deadline, T0), c.wait)
        << "notice " << c.notice_shown << ", deadline " << (c.deadline ? (*c.deadline - T0).count() : -1);
  }
}

// The steps one wait takes, given what each look finds and when; a poll is
// a look that must not wait.
enum class Kind { wait, poll };
std::vector<PipeWait::Step> steps(std::optional<milliseconds> timeout,
                                  const std::vector<std::pair<PipeLook, milliseconds>>& looks, Kind kind = Kind::wait) {
  PipeWait wait(timeout, kind == Kind::wait, T0);
  std::vector<PipeWait::Step> taken;
  for (const auto& [look, at] : looks) taken.push_back(wait.after(look, T0 + at));
  return taken;
}

// A pipe that cannot be looked into is read as its bytes come: every wait
// becomes the read's own, even one whose deadline has passed (else the
// deadline could never be seen to pass), and only a poll reads nothing.
TEST(PipeWait, LooksUntilBytesComeOrTheTimeoutRunsOut) {
  using S = PipeWait::Step;
  using L = PipeLook;
  const milliseconds now{0};
  const struct {
    const char* what;
    std::optional<milliseconds> timeout;
    std::vector<std::pair<PipeLook, milliseconds>> looks;
    Kind kind;
    std::vector<S> taken;
  } cases[] = {
      {"no timeout, empty: the read itself waits", std::nullopt, {{L::empty, now}}, Kind::wait, {S::read}},
      {"no timeout, bytes", std::nullopt, {{L::bytes, now}}, Kind::wait, {S::read}},
      {"no time, empty", milliseconds(0), {{L::empty, now}}, Kind::wait, {S::give_up}},
      {"no time, bytes", milliseconds(0), {{L::bytes, now}}, Kind::wait, {S::read}},
      {"a poll, empty", milliseconds(0), {{L::empty, now}}, Kind::poll, {S::give_up}},
      {"a poll, bytes", milliseconds(0), {{L::bytes, now}}, Kind::poll, {S::read}},
      {"bytes within the timeout",
       milliseconds(25),
       {{L::empty, now}, {L::empty, milliseconds(10)}, {L::bytes, milliseconds(20)}},
       Kind::wait,
       {S::sleep, S::sleep, S::read}},
      {"none within the timeout",
       milliseconds(25),
       {{L::empty, now}, {L::empty, milliseconds(10)}, {L::empty, milliseconds(25)}},
       Kind::wait,
       {S::sleep, S::sleep, S::give_up}},
      {"gone, with a timeout", milliseconds(25), {{L::gone, now}}, Kind::wait, {S::end}},
      {"gone, without one", std::nullopt, {{L::gone, now}}, Kind::wait, {S::end}},
      {"unpeekable, no timeout", std::nullopt, {{L::unpeekable, now}}, Kind::wait, {S::read}},
      {"unpeekable, a timeout", milliseconds(30), {{L::unpeekable, now}}, Kind::wait, {S::read}},
      {"unpeekable, no time", milliseconds(0), {{L::unpeekable, now}}, Kind::wait, {S::read}},
      {"unpeekable, a poll", milliseconds(0), {{L::unpeekable, now}}, Kind::poll, {S::give_up}},
  };
  for (const auto& c : cases) EXPECT_EQ(steps(c.timeout, c.looks, c.kind), c.taken) << c.what;
}

TEST(PipeWait, SleepsNoLongerThanALookNorPastTheTimeout) {
  PipeWait wait(milliseconds(25), true, T0);
  ASSERT_EQ(wait.after(PipeLook::empty, T0), PipeWait::Step::sleep);
  EXPECT_EQ(wait.sleep_time(), PIPE_LOOK);
  ASSERT_EQ(wait.after(PipeLook::empty, T0 + milliseconds(21)), PipeWait::Step::sleep);
  EXPECT_EQ(wait.sleep_time(), milliseconds(4));
}

TEST(SilenceSeenByRead, OnlyAReadThatWaitedThroughTheDeadlineSawSilence) {
  const KeyTime deadline = T0 + milliseconds(50);
  const struct {
    milliseconds start, end;
    std::optional<KeyTime> seen;
  } cases[] = {
      {milliseconds(0), milliseconds(200), T0 + milliseconds(190)},  // waited through it
      {milliseconds(0), milliseconds(60), T0 + milliseconds(50)},
      {milliseconds(0), milliseconds(55), std::nullopt},    // the bytes may have come at 46 ms
      {milliseconds(900), milliseconds(900), std::nullopt},  // bytes were waiting: no wait at all
      {milliseconds(900), milliseconds(905), std::nullopt},
      {milliseconds(900), milliseconds(950), T0 + milliseconds(940)},  // began past it, and waited
  };
  for (const auto& c : cases) {
    EXPECT_EQ(silence_seen_by_read(T0 + c.start, T0 + c.end, deadline), c.seen)
        << c.start.count() << "-" << c.end.count();
  }
  EXPECT_EQ(silence_seen_by_read(T0, T0 + milliseconds(500), std::nullopt), std::nullopt);  // nothing pending
}

}  // namespace
}  // namespace console::terminal
