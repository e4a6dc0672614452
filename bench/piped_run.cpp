// The program run as a process with piped input and counted output.
#include "bench/piped_run.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "bench/process_memory.h"

extern char** environ;  // POSIX leaves its declaration to the program

namespace bench {

namespace {

[[noreturn]] void fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&&) = delete;
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// The input as a temporary file, unlinked at once, so the program reads it
// at its own pace and sees a file rather than a terminal.
Descriptor input_file(std::string_view input) {
  const char* directory = std::getenv("TMPDIR");
  std::string name = std::string(directory != nullptr && *directory != '\0' ? directory : "/tmp") +
                     "/soak-input.XXXXXX";
  Descriptor file(::mkstemp(name.data()));
  if (file.get() < 0) fail("mkstemp");
  ::unlink(name.c_str());
  for (std::size_t done = 0; done < input.size();) {
    const ssize_t n = ::write(file.get(), input.data() + done, input.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail("write to the input file");
    done += static_cast<std::size_t>(n);
  }
  if (::lseek(file.get(), 0, SEEK_SET) != 0) fail("lseek");
  return file;
}

}  // namespace

PipedRunFigures run_piped(const std::string& program, std::string_view input) {
  const Descriptor in = input_file(input);
  int out[2];
  if (::pipe(out) != 0) fail("pipe");
  Descriptor out_read(out[0]);
  Descriptor out_write(out[1]);

  // The program refuses a terminal named "dumb", which some CI logs are; the
  // session goes to a pipe here anyway, so it is told of an ordinary one.
  std::vector<std::string> environment{"TERM=xterm"};
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::string_view(*entry).substr(0, 5) != "TERM=") environment.emplace_back(*entry);
  }
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child < 0) fail("fork");
  if (child == 0) {
    // In the child only async-signal-safe calls until exec.
    if (::dup2(in.get(), STDIN_FILENO) < 0 || ::dup2(out_write.get(), STDOUT_FILENO) < 0) ::_exit(127);
    ::close(out_read.get());
    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
    ::execve(program.c_str(), argv, envp.data());
    ::_exit(127);
  }
  out_write.reset();

  PipedRunFigures figures;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(out_read.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail("read from the program");
    if (n == 0) break;
    figures.bytes_written += n;
  }

  int status = 0;
  rusage usage{};
  // wait4 rather than waitpid and getrusage(RUSAGE_CHILDREN): the latter adds
  // up every child this process image has waited for, those of a shell that
  // exec'd it included. Linux, the BSDs and macOS all have wait4.
  while (::wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) fail("wait4");
  }
  figures.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  figures.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  figures.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  figures.peak_memory_kib = maxrss_kib(usage);
  return figures;
}

}  // namespace bench
