#include "Fund/Printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace zv {

namespace {

using Clock = std::chrono::steady_clock;

// The milliseconds left until the deadline, for poll (0 when it has passed).
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<decltype(left)>(left, 0, 60 * 60 * 1000));
}

// Our end of the spooler's standard input, closed when the job is done with.
class SpoolerInput {
 public:
  explicit SpoolerInput(int fd) : fd_(fd) {}
  ~SpoolerInput() { ::close(fd_); }
  SpoolerInput(const SpoolerInput&) = delete;
  SpoolerInput& operator=(const SpoolerInput&) = delete;

  // Sends all of the text before the deadline; false when the spooler stopped
  // reading (ended, or took too long).
  bool Send(std::string_view text, Clock::time_point deadline) {
    std::size_t done = 0;
    while (done < text.size()) {
      pollfd ready{fd_, POLLOUT, 0};
      const int polled = ::poll(&ready, 1, MillisecondsLeft(deadline));
      if (polled < 0 && errno == EINTR) continue;
      if (polled <= 0) return false;
      // MSG_NOSIGNAL: a spooler that ends before it read everything cannot
      // raise SIGPIPE in the program.
      const ssize_t n =
          ::send(fd_, text.data() + done, text.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    ::shutdown(fd_, SHUT_WR);  // the end of the job's text
    return true;
  }

 private:
  int fd_;
};

// Waits for the spooler to end before the deadline; true when it ended with
// status 0. Past the deadline its whole process group is killed and reaped.
bool EndedWell(pid_t pid, Clock::time_point deadline) {
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (done < 0 && errno != EINTR) return false;  // not ours to wait for any more
    if (Clock::now() >= deadline) break;
    // Short pauses first: a local spooler ends within milliseconds.
    ::poll(nullptr, 0, std::min(MillisecondsLeft(deadline), static_cast<int>(pause.count())));
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
  ::kill(-pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return false;
}

}  // namespace

bool PrintText(std::string_view utf8Text, std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  // A socket rather than a pipe, for MSG_NOSIGNAL (see Send). Our end does
  // not block, so that a spooler that stops reading cannot hold us past the
  // deadline; the spooler's end is an ordinary blocking standard input.
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
  SpoolerInput input(ends[0]);
  if (::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK) != 0) {
    ::close(ends[1]);
    return false;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
  // Its request number and complaints are not the program's output.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // A process group of its own, so that a spooler past its time is killed
  // with whatever it started; the signals the program ignores (a broken pipe,
  // a file-size limit) are the spooler's to handle as it always does.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  // Started directly, no shell reads anything of ours. CUPS's text filter
  // reads UTF-8 whatever it is told; the format says so all the same, for a
  // spooler that looks.
  char program[] = "lp";
  char option[] = "-o";
  char format[] = "document-format=text/plain;charset=utf-8";
  char* argv[] = {program, option, format, nullptr};
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, program, &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  if (spawned != 0) return false;

  const bool sent = input.Send(utf8Text, deadline);
  // Past the deadline while sending: EndedWell kills it at once.
  const bool ended = EndedWell(pid, sent ? deadline : Clock::now());
  return sent && ended;
}

}  // namespace zv
