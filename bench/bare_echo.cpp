// bare_echo: the echo benchmark's yardstick, the least a raw-mode program can do for a key.
//
// It waits in poll(2), reads the key and writes it back: nothing more.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

int main() {
  termios saved{};
  const bool terminal = tcgetattr(0, &saved) == 0;
  if (terminal) {
    termios raw = saved;
    raw.c_lflag &= ~(ICANON | ECHO | IEXTEN);  // each key at once, shown by us; ISIG stays for Ctrl+C
    raw.c_iflag &= ~(ICRNL | IXON);
    raw.c_oflag &= ~OPOST;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(0, TCSADRAIN, &raw);
  }
  char bytes[4096];
  for (;;) {
    pollfd input{0, POLLIN, 0};
    if (poll(&input, 1, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    const ssize_t n = read(0, bytes, sizeof bytes);
    if (n <= 0) break;
    if (write(1, bytes, static_cast<std::size_t>(n)) != n) break;
  }
  if (terminal) tcsetattr(0, TCSADRAIN, &saved);
  return 0;
}
