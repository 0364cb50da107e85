#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/foundation/Subprocess.h"

extern char** environ;

namespace qktest {

// An X server of the test's own: Xvfb on a display number it picks itself
// (-displayfd), so that test processes side by side never race for one
// number or end up on each other's server. Stopped when it goes.
class XvfbServer {
 public:
  explicit XvfbServer(const std::string& screen = "640x480x24") {
    const auto program = platform::Subprocess::findProgram("Xvfb");
    int ends[2];
    if (!program || pipe2(ends, O_CLOEXEC) != 0) return;
    // The server writes its number into descriptor 3.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {program->c_str(), "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", screen.c_str(),
                          nullptr};
    if (posix_spawn(&pid_, program->c_str(), &actions, nullptr, const_cast<char* const*>(argv), environ) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    std::string number;
    char c = 0;
    pollfd ready{ends[0], POLLIN, 0};
    // Until the line ends; a server that never gets there is no server.
    while (pid_ > 0 && poll(&ready, 1, 20000) > 0 && read(ends[0], &c, 1) == 1 && c != '\n') number += c;
    close(ends[0]);
    if (c == '\n' && !number.empty()) display_ = ":" + number;
  }
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;
  ~XvfbServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

  // ":N"; empty when Xvfb is missing or did not start.
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace qktest
