/*
 * Starts a child with posix_spawn, gathers its standard output through a pipe and waits for it
 * under a deadline. One loop does both jobs: it asks whether the child has ended, checks the time
 * left, then waits briefly for output. After the loop the pipe is emptied and the exit status
 * read. findProgram is separate and gives a path that can serve as argv[0], since run does not
 * search PATH.
 */
#include "platform/foundation/Subprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace platform {

namespace {

constexpr size_t kMaxOutput = 64 * 1024;

// Compares the names before '=': with "PATH=/b" in extra, an inherited "PATH=/a" is left out, so
// the child does not get both.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> merged;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    bool replaced = false;
    for (const auto& add : extra) replaced |= add.substr(0, add.find('=')) == name;
    if (!replaced) merged.push_back(text);
  }
  merged.insert(merged.end(), extra.begin(), extra.end());
  return merged;
}

}  // namespace

Subprocess::Result Subprocess::run(const std::vector<std::string>& argv,
                                   std::chrono::milliseconds timeout,
                                   const std::vector<std::string>& environment) {
  Result result;
  if (argv.empty()) return result;
  int fds[2];
  // Close-on-exec keeps both pipe ends out of programs that other threads start meanwhile; a stray
  // write end would hold back the end of output.
  if (::pipe2(fds, O_CLOEXEC) != 0) return result;
  std::vector<char*> args;
  // args and envp hold bare pointers into argv and env, so those strings must stay unchanged until
  // the spawn is done.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const std::vector<std::string> env = mergedEnvironment(environment);
  std::vector<char*> envp;
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The duplicate does not inherit close-on-exec, so standard output stays open in the new
  // program.
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 means a new group whose id is the child's own pid, which is why the time-out can
  // signal -child.
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t child = 0;
  const int spawned =
      ::posix_spawn(&child, argv[0].c_str(), &actions, &attributes, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(fds[1]);
  if (spawned != 0) {
    ::close(fds[0]);
    return result;
  }
  result.started = true;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  bool outputOpen = true;
  int status = 0;
  while (true) {
    // Asked first in each round, so a child that has ended is not reported as timed out.
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      ::kill(-child, SIGKILL);
      ::waitpid(child, &status, 0);
      break;
    }
    if (outputOpen) {
      pollfd watched{fds[0], POLLIN, 0};
      // Waits 50 ms at most, so an exit is noticed soon even if a descendant keeps the pipe open
      // and silent; with 12 ms left it waits 12.
      if (::poll(&watched, 1, static_cast<int>(std::min<long>(left.count(), 50))) > 0) {
        char buffer[4096];
        // Reading goes on when the output is full and the bytes are dropped, since a child blocked
        // on a full pipe could not finish.
        const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got <= 0) {
          // From here on the loop sleeps instead, because poll would return at once on a closed
          // pipe.
          outputOpen = false;
        } else if (result.output.size() < kMaxOutput) {
          result.output.append(buffer, static_cast<size_t>(got));
        }
      }
    } else {
      ::usleep(20 * 1000);
    }
  }
  // What was left in the pipe.
  char buffer[4096];
  ssize_t got = 0;
  ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
  // A descendant may still hold the write end. Non-blocking reads then end with an error once the
  // pipe is empty, rather than waiting for it.
  while (outputOpen && (got = ::read(fds[0], buffer, sizeof buffer)) > 0) {
    if (result.output.size() < kMaxOutput) result.output.append(buffer, static_cast<size_t>(got));
  }
  ::close(fds[0]);
  if (!result.timedOut && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

std::optional<std::string> Subprocess::findProgram(const std::string& name) {
  // A name with a slash is a path already and is not looked up.
  if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t colon = dirs.find(':', start);
    const std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    // Empty entries, as in "/usr/bin::/bin", are skipped and not taken as the current directory.
    if (!dir.empty()) {
      const std::string candidate = dir + "/" + name;
      struct stat info {};
      // Directories can carry the execute permission too, so the file type is checked as well.
      if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
          ::access(candidate.c_str(), X_OK) == 0)
        return candidate;
    }
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return std::nullopt;
}

}  // namespace platform
