// The terminal session's writes: a refused write reports the system's own reason.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

#include "console/terminal/posix/terminal_session.h"

namespace console::terminal {
namespace {

// With SIGPIPE ignored by whoever started it, a program whose screen goes to
// a reader that has gone says so in its last words: "Broken pipe", not a
// reason of its own making.
TEST(TerminalSessionWrite, AWriteNobodyReadsFailsWithTheSystemsReason) {
  int keys[2];
  int screen[2];
  ASSERT_EQ(pipe(keys), 0);
  ASSERT_EQ(pipe(screen), 0);
  struct sigaction ignore {};
  struct sigaction before {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &before);
  {
    TerminalSession session("start", "end", keys[0], screen[1]);
    close(screen[0]);
    try {
      session.write("a frame");
      ADD_FAILURE() << "the write went nowhere without a word";
    } catch (const std::system_error& failure) {
      EXPECT_EQ(failure.code().value(), EPIPE) << failure.what();
    }
  }
  sigaction(SIGPIPE, &before, nullptr);
  close(keys[0]);
  close(keys[1]);
  close(screen[1]);
}

// The echo of a typed key is a frame of one byte.
TEST(TerminalSessionWrite, AOneByteFrameGoesOutWhole) {
  int keys[2];
  int screen[2];
  ASSERT_EQ(pipe(keys), 0);
  ASSERT_EQ(pipe(screen), 0);
  {
    TerminalSession session("<", ">", keys[0], screen[1]);
    EXPECT_NO_THROW(session.write("x"));
  }
  char bytes[16] = {};
  EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(read(screen[0], bytes, sizeof bytes))), "<x>");
  for (const int fd : {keys[0], keys[1], screen[0], screen[1]}) close(fd);
}

}  // namespace
}  // namespace console::terminal
