#pragma once
// An X server of a test's own (Xvfb) for the tests that run the program on
// the xcb platform.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace zv::test {

// An Xvfb of its own on a free display number, which the server picks and
// reports (-displayfd); ended with the test program.
class XServer {
 public:
  bool Start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      // The server ends with the test, also when the test is killed.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      const int null = open("/dev/null", O_WRONLY);
      if (null >= 0) {
        dup2(null, 1);
        dup2(null, 2);
      }
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) return false;
    char buffer[32] = {};
    std::size_t used = 0;
    // The display number, then a line feed, once the server accepts clients.
    while (used + 1 < sizeof buffer) {
      const ssize_t got = read(fds[0], buffer + used, 1);
      if (got <= 0 || buffer[used] == '\n') break;
      ++used;
    }
    close(fds[0]);
    buffer[used] = 0;
    if (used == 0) return false;
    display_ = std::string(":") + buffer;
    return true;
  }
  ~XServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& Display() const { return display_; }
  // Starts the server and makes it the display of the Qt application the
  // test makes next (the xcb platform); says why on standard error when it
  // cannot.
  bool StartAsDisplay() {
    if (!Start()) {
      std::fprintf(stderr, "Xvfb could not be started (scripts/setup installs it)\n");
      return false;
    }
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace zv::test
