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
// with the process that started it and with no way to type into our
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

// How a sandbox is started: bubblewrap's options (sandboxSystemArguments'
// and the caller's), the command, the only environment it gets, and the
// descriptors it is handed.
struct SandboxLaunch {
  std::vector<std::string> arguments;
  std::vector<std::string> command;
  std::vector<std::string> environment;
  // The command's standard input and output, and its standard error; -1:
  // /dev/null.
  int io = -1;
  int errors = -1;
  // Ours, and the number the sandbox sees it as (above 2). None of our
  // other descriptors (the app's connections) goes in.
  std::vector<std::pair<int, int>> passed;
};

// Starts the sandbox: bubblewrap with the launch's options, then, once the
// caller's folders are in place, a read-only root and /dev and the seccomp
// filter (SandboxSyscallFilter), and the command. bubblewrap runs under a
// small guard (a shell), the leader of a session of its own, so that one
// kill of its group (-pid) ends everything it started; bubblewrap ties the
// rest to it. The guard ends that group the moment this process ends, by
// a kill too, and otherwise exits as bubblewrap does: `pid` is the
// guard's, to be reaped by reapSandbox(). The sandbox's descriptors are
// below 8. 0, or the error that kept it from starting.
[[nodiscard]] int startSandbox(const SandboxLaunch& launch, pid_t& pid);

// Reaps the guard once it ended (waiting for that with `block`), and
// before that kills whatever of its session is left: the lifeline's
// reader, and what a bubblewrap that failed may have left waiting. The
// pid, with its status; 0 while it runs; -1 for no such child.
[[nodiscard]] pid_t reapSandbox(pid_t pid, int& status, bool block);

}  // namespace platform
