#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// What each of our helpers that reads untrusted content runs in, as
// bubblewrap's arguments: namespaces of its own (an empty network one, not
// even the host's loopback; its own processes, IPC and host name), gone
// with the thread that started it and with no way to type into our
// terminal, no capabilities, and of the file system only the system's
// programs and libraries, read-only, with a /dev and /proc of its own.
// The caller adds what its helper needs besides, then "--" and the command.
std::vector<std::string> sandboxSystemArguments(const std::string& bwrap);

// bubblewrap: the one set, else "bwrap" in PATH; none when there is none.
std::optional<std::string> sandboxProgram();
// Tests point it at a program of their own; none goes back to PATH.
void setSandboxProgram(std::optional<std::string> program);

// Whether the system lets bubblewrap make the sandbox: not where
// unprivileged user namespaces are off (and bubblewrap is not setuid).
// Runs it once, for a few milliseconds; blocks.
bool sandboxCanStart(const std::string& bwrap);

// How a sandbox is started: bubblewrap's whole argument vector (the
// command's included), the only environment it gets, and the descriptors
// it is handed.
struct SandboxLaunch {
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
  // The command's standard input and output, and its standard error; -1:
  // /dev/null.
  int io = -1;
  int errors = -1;
  // Ours, and the number the sandbox sees it as (above 2). None of our
  // other descriptors (the app's connections) goes in.
  std::vector<std::pair<int, int>> passed;
};

// Starts bubblewrap as the leader of a session of its own, so that one
// kill of its group ends everything it started. 0, or posix_spawn's error.
[[nodiscard]] int startSandbox(const SandboxLaunch& launch, pid_t& pid);

}  // namespace platform
