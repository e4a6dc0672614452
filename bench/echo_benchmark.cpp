// echo_benchmark: what one typed key costs the program at a prompt, against a bare raw-mode echo.
//
// The two run side by side, each on a pseudo-terminal of its own. The figures
// are the time from the key to its echo (keys given to each in turn, so that
// both see the same load), the system calls per echoed key, counted by strace
// where it is installed, and the program's instructions for a letter and the
// Backspace that erases it, counted by callgrind where valgrind is. It prints
// figures and checks nothing.
//
//   echo_benchmark [KEYS [PROGRAM]]   KEYS keys to each program (default
//                                     2000); PROGRAM in place of the built
//                                     handicap, to compare two builds
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto PATIENCE = 10s;
constexpr char CTRL_C = 0x03;
constexpr char DEL = 0x7f;

// The key for the i-th echo: a letter, then the Backspace that takes it away
// again, so the line never fills up.
char key_number(long i) { return i % 2 == 0 ? 'A' : DEL; }

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// A program started on a fresh pseudo-terminal of 80 x 25, as the session
// leader with that terminal as its controlling terminal.
class ProgramOnPty {
 public:
  explicit ProgramOnPty(std::vector<std::string> argv) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) fail("posix_openpt");
    const char* slave_name = ptsname(master_);
    if (slave_name == nullptr) fail("ptsname");
    const std::string slave_path = slave_name;
    slave_ = open(slave_path.c_str(), O_RDWR | O_NOCTTY);
    if (slave_ < 0) fail("open " + slave_path);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ioctl(master_, TIOCSWINSZ, &size);

    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_ = fork();
    if (pid_ < 0) fail("fork");
    if (pid_ == 0) {
      setsid();
      const int terminal = open(slave_path.c_str(), O_RDWR);  // becomes the controlling terminal
      ioctl(terminal, TIOCSCTTY, 0);
      dup2(terminal, 0);
      dup2(terminal, 1);
      dup2(terminal, 2);
      for (int fd = 3; fd < 256; ++fd) close(fd);
      setenv("TERM", "xterm", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      execvp(args[0], args.data());
      _exit(127);
    }
  }

  ~ProgramOnPty() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
    close(slave_);
  }
  ProgramOnPty(const ProgramOnPty&) = delete;
  ProgramOnPty& operator=(const ProgramOnPty&) = delete;

  void type(char key) {
    if (write(master_, &key, 1) != 1) fail("write to the terminal");
  }

  // Reads output until it holds `text`; false when the patience runs out.
  bool wait_for_text(std::string_view text) {
    const auto give_up = Clock::now() + PATIENCE;
    while (seen_.find(text) == std::string::npos) {
      if (Clock::now() > give_up) return false;
      read_output(100);
    }
    seen_.clear();
    return true;
  }

  // Waits until the program has put its terminal into raw mode.
  bool wait_for_raw_mode() {
    const auto give_up = Clock::now() + PATIENCE;
    for (;;) {
      termios now{};
      tcgetattr(slave_, &now);
      if ((now.c_lflag & (ICANON | ECHO)) == 0) return true;
      if (Clock::now() > give_up) return false;
      poll(nullptr, 0, 5);
    }
  }

  // Types `key` and waits for the first byte of the answer; the time between.
  std::optional<Clock::duration> echo(char key) {
    const auto typed = Clock::now();
    type(key);
    pollfd output{master_, POLLIN, 0};
    if (poll(&output, 1, static_cast<int>(std::chrono::milliseconds(PATIENCE).count())) <= 0) return std::nullopt;
    const auto answered = Clock::now();
    // The rest of the echo, if it comes in more than one piece.
    while (read_output(0) || read_output(1)) {
    }
    return answered - typed;
  }

  // Waits for the program (or strace around it) to end; its wait status.
  std::optional<int> wait_for_end() {
    const auto give_up = Clock::now() + PATIENCE;
    while (Clock::now() < give_up) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return status;
      }
      read_output(20);
    }
    return std::nullopt;
  }

 private:
  bool read_output(int timeout_ms) {
    pollfd output{master_, POLLIN, 0};
    if (poll(&output, 1, timeout_ms) <= 0) return false;
    char bytes[4096];
    const ssize_t n = read(master_, bytes, sizeof bytes);
    if (n <= 0) return false;
    seen_.append(bytes, static_cast<std::size_t>(n));
    if (seen_.size() > 65536) seen_.erase(0, seen_.size() - 4096);
    return true;
  }

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  std::string seen_;
};

// Brings the handicapper to its first typed line, "NAME OF TRACK".
bool to_first_prompt(ProgramOnPty& program) {
  if (!program.wait_for_text("PRESS ANY KEY TO CONTINUE")) return false;
  program.type('x');
  if (!program.wait_for_text("HIT <ENTER> TO START")) return false;
  program.type('\r');
  return program.wait_for_text("NAME OF TRACK") && program.wait_for_raw_mode();
}

bool to_raw_mode(ProgramOnPty& program) { return program.wait_for_raw_mode(); }

struct Contender {
  const char* name;
  std::string path;
  bool (*get_ready)(ProgramOnPty&);
};

struct Spread {
  double median_us = 0;
  double mean_us = 0;
  double p90_us = 0;
};

Spread spread(std::vector<Clock::duration> times) {
  Spread s;
  if (times.empty()) return s;
  std::sort(times.begin(), times.end());
  const auto us = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
  double total = 0;
  for (const auto t : times) total += us(t);
  s.median_us = us(times[times.size() / 2]);
  s.mean_us = total / static_cast<double>(times.size());
  s.p90_us = us(times[times.size() * 9 / 10]);
  return s;
}

void echo_latency(const std::vector<Contender>& contenders, long keys) {
  std::vector<std::unique_ptr<ProgramOnPty>> programs;
  for (const Contender& c : contenders) {
    programs.push_back(std::make_unique<ProgramOnPty>(std::vector<std::string>{c.path}));
    if (!c.get_ready(*programs.back())) {
      std::printf("  %s did not get ready; no latency figures\n", c.name);
      return;
    }
  }
  std::vector<std::vector<Clock::duration>> times(contenders.size());
  for (long i = 0; i < keys; ++i) {
    for (std::size_t p = 0; p < programs.size(); ++p) {
      // Who goes first alternates, so neither always follows the other.
      const std::size_t who = i % 2 == 0 ? p : programs.size() - 1 - p;
      const auto t = programs[who]->echo(key_number(i));
      if (!t) {
        std::printf("  %s gave no echo; stopped after %ld keys\n", contenders[who].name, i);
        return;
      }
      times[who].push_back(*t);
    }
  }
  std::printf("Echo latency on a pseudo-terminal, %ld keys to each, in turn (microseconds)\n", keys);
  std::printf("  %-22s %8s %8s %8s\n", "", "median", "mean", "p90");
  std::vector<Spread> spreads;
  for (std::size_t p = 0; p < contenders.size(); ++p) {
    spreads.push_back(spread(times[p]));
    std::printf("  %-22s %8.1f %8.1f %8.1f\n", contenders[p].name, spreads[p].median_us, spreads[p].mean_us,
                spreads[p].p90_us);
  }
  if (spreads.size() == 2 && spreads[1].median_us > 0) {
    std::printf("  %-22s %8.2f %8.2f\n", "ratio", spreads[0].median_us / spreads[1].median_us,
                spreads[0].mean_us / spreads[1].mean_us);
  }
}

bool on_path(const char* program) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// strace -c's table: calls per system call, with "total" among them.
std::map<std::string, long> read_call_counts(const std::string& file) {
  std::map<std::string, long> calls;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string word; fields >> word;) f.push_back(word);
    // "% time  seconds  usecs/call  calls  [errors]  syscall"
    if (f.size() < 5 || f[0] == "%" || f[0].front() == '-') continue;
    calls[f.back()] = std::atol(f[3].c_str());
  }
  return calls;
}

// One run of the contender under a tool that writes what it counted to a
// file (the tool's command, FILE in it standing for the file's name), echoing
// `keys` keys and then ended by Ctrl+C; what read_counts makes of the file,
// none if the run went wrong.
template <typename Counts>
std::optional<Counts> counted_run(std::vector<std::string> tool, const Contender& contender, long keys,
                                  std::optional<Counts> (*read_counts)(const std::string& file)) {
  char file[] = "/tmp/echo_benchmark.XXXXXX";
  const int fd = mkstemp(file);
  if (fd < 0) fail("mkstemp");
  close(fd);
  for (std::string& word : tool) {
    if (const auto at = word.find("FILE"); at != std::string::npos) word.replace(at, 4, file);
  }
  tool.push_back(contender.path);
  std::optional<Counts> counts;
  {
    ProgramOnPty program(tool);
    bool ok = contender.get_ready(program);
    for (long i = 0; ok && i < keys; ++i) ok = program.echo(key_number(i)).has_value();
    if (ok) {
      program.type(CTRL_C);  // the tool, told to write a file, holds such signals off itself
      ok = program.wait_for_end().has_value();
    }
    if (ok) counts = read_counts(file);
  }
  unlink(file);
  return counts;
}

std::optional<std::map<std::string, long>> strace_counts(const std::string& file) {
  auto calls = read_call_counts(file);
  if (calls.count("total") == 0) return std::nullopt;
  return calls;
}

// The system calls of one run under strace.
std::optional<std::map<std::string, long>> traced_run(const Contender& contender, long keys) {
  return counted_run({"strace", "-f", "-c", "-o", "FILE", "--"}, contender, keys, strace_counts);
}

// callgrind's count of the instructions a run executed, from its summary line.
std::optional<long> callgrind_total(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("summary:", 0) == 0) return std::atol(line.c_str() + 8);
  }
  return std::nullopt;
}

void instructions_per_key_pair(const Contender& contender, long keys) {
  std::printf("Instructions per key pair, a letter and its Backspace (callgrind: a run with %ld keys more than "
              "another)\n",
              keys);
  if (!on_path("valgrind")) {
    std::printf("  valgrind is not installed: not counted\n");
    return;
  }
  constexpr long BASE_KEYS = 20;
  const std::vector<std::string> tool = {"valgrind", "--tool=callgrind", "--callgrind-out-file=FILE", "--"};
  const auto few = counted_run(tool, contender, BASE_KEYS, callgrind_total);
  const auto many = counted_run(tool, contender, BASE_KEYS + keys, callgrind_total);
  if (!few || !many) {
    std::printf("  %-22s could not be counted\n", contender.name);
    return;
  }
  std::printf("  %-22s %8.0f\n", contender.name, 2.0 * static_cast<double>(*many - *few) / static_cast<double>(keys));
}

void system_calls_per_key(const std::vector<Contender>& contenders, long keys) {
  std::printf("System calls per echoed key (strace -c: a run with %ld keys more than another)\n", keys);
  if (!on_path("strace")) {
    std::printf("  strace is not installed: not counted\n");
    return;
  }
  constexpr long BASE_KEYS = 20;
  for (const Contender& c : contenders) {
    const auto few = traced_run(c, BASE_KEYS);
    const auto many = traced_run(c, BASE_KEYS + keys);
    if (!few || !many) {
      std::printf("  %-22s could not be traced\n", c.name);
      continue;
    }
    std::vector<std::pair<double, std::string>> per_key;
    for (const auto& [name, count] : *many) {
      const auto before = few->find(name);
      const double extra = static_cast<double>(count - (before == few->end() ? 0 : before->second));
      if (name != "total" && extra / static_cast<double>(keys) >= 0.005) {
        per_key.emplace_back(extra / static_cast<double>(keys), name);
      }
    }
    std::sort(per_key.rbegin(), per_key.rend());
    const double total = static_cast<double>(many->at("total") - few->at("total")) / static_cast<double>(keys);
    std::printf("  %-22s %5.2f:", c.name, total);
    for (const auto& [count, name] : per_key) std::printf(" %s %.2f", name.c_str(), count);
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const long keys = argc > 1 ? std::atol(argv[1]) : 2000;
  if (keys <= 0) {
    std::fprintf(stderr, "usage: echo_benchmark [KEYS [PROGRAM]]\n");
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  const std::vector<Contender> contenders = {
      {"handicap", argc > 2 ? argv[2] : HANDICAP_PROGRAM, to_first_prompt},
      {"bare raw-mode echo", BARE_ECHO_PROGRAM, to_raw_mode},
  };
  try {
    echo_latency(contenders, keys);
    system_calls_per_key(contenders, std::min(keys, 1000L));
    instructions_per_key_pair(contenders[0], std::min(keys, 400L) / 2 * 2);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "echo_benchmark: %s\n", failure.what());
    return 1;
  }
  return 0;
}
