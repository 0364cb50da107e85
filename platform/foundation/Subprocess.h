#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Runs another program with an argument vector (never through a shell), in
// a process group of its own, and waits for it up to a time-out, after
// which the whole group is killed. Blocks the calling thread: call it off
// the main queue. Any thread.
class Subprocess {
 public:
  struct Result {
    bool started = false;
    bool timedOut = false;
    // The exit code; -1 when the program did not exit by itself.
    int exitCode = -1;
    // What it wrote to its standard output (at most 64 KiB kept).
    std::string output;
  };

  // argv[0] is the program's path; its standard input is /dev/null and its
  // standard error is dropped. environment: "NAME=value" entries added to
  // (or replacing those of) this process's environment.
  static Result run(const std::vector<std::string>& argv,
                    std::chrono::milliseconds timeout,
                    const std::vector<std::string>& environment = {});
  // The first executable of that name in PATH; none when there is none.
  static std::optional<std::string> findProgram(const std::string& name);
};

}  // namespace platform
