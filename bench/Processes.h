#pragma once

// An anchor that is a whole program, or several at once: run to their end,
// their output thrown away.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bench/Comparison.h"

extern char** environ;

namespace qkbench {

// A program started from the PATH with its output thrown away, spawned when
// `spawn` is called (so that a timer can hold the start); false when it
// could not start.
class QuietProgram {
 public:
  explicit QuietProgram(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {
    for (auto& argument : arguments_) argv_.push_back(argument.data());
    argv_.push_back(nullptr);
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  ~QuietProgram() { posix_spawn_file_actions_destroy(&actions_); }
  QuietProgram(const QuietProgram&) = delete;
  QuietProgram& operator=(const QuietProgram&) = delete;

  bool spawn(pid_t* pid) { return posix_spawnp(pid, argv_[0], &actions_, nullptr, argv_.data(), environ) == 0; }
  const char* name() const { return argv_[0]; }

 private:
  std::vector<std::string> arguments_;
  std::vector<char*> argv_;
  posix_spawn_file_actions_t actions_;
};

// The wall time from the program's start to its end; a program that cannot
// start or fails ends the benchmark.
inline double runProcess(std::vector<std::string> arguments) {
  QuietProgram program(std::move(arguments));
  pid_t pid = 0;
  int status = 0;
  const double seconds = timed([&] {
    if (!program.spawn(&pid) || waitpid(pid, &status, 0) != pid) status = -1;
  });
  if (status != 0) {
    std::fprintf(stderr, "%s failed\n", program.name());
    std::exit(1);
  }
  return seconds;
}

// A process's largest resident size so far (VmHWM); 0 once it is gone.
inline uint64_t residentPeakOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    unsigned long long kib = 0;
    if (std::sscanf(line.c_str(), "VmHWM: %llu kB", &kib) == 1) return kib * 1024;
  }
  return 0;
}

// The program run to its end, its output thrown away, `sample` called with
// its id every `every` meanwhile (to read its memory); the wall time, and
// its wait status (-1 when it could not start).
struct SampledRun {
  double seconds = 0;
  int status = -1;
};
inline SampledRun runSampled(std::vector<std::string> arguments, std::chrono::microseconds every,
                             const std::function<void(pid_t)>& sample) {
  QuietProgram program(std::move(arguments));
  SampledRun run;
  run.seconds = timed([&] {
    pid_t pid = 0;
    if (!program.spawn(&pid)) return;
    for (;;) {
      const pid_t ended = waitpid(pid, &run.status, WNOHANG);
      if (ended == pid) break;
      if (ended < 0) {
        run.status = -1;
        break;
      }
      sample(pid);
      usleep(static_cast<useconds_t>(every.count()));
    }
  });
  return run;
}

// The wall time from the programs' start, all at once, to the last one's
// end; as `runProcess`, a program that cannot start or fails ends the
// benchmark.
inline double runProcessesTogether(std::vector<std::vector<std::string>> commands) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  bool failed = false;
  const double seconds = timed([&] {
    std::vector<pid_t> started;
    for (auto& arguments : commands) {
      std::vector<char*> argv;
      for (auto& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      pid_t pid = 0;
      if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        failed = true;
        continue;
      }
      started.push_back(pid);
    }
    for (pid_t pid : started) {
      int status = 0;
      if (waitpid(pid, &status, 0) != pid || status != 0) failed = true;
    }
  });
  posix_spawn_file_actions_destroy(&actions);
  if (failed) {
    std::fprintf(stderr, "%s failed\n", commands.empty() ? "?" : commands.front().front().c_str());
    std::exit(1);
  }
  return seconds;
}

}  // namespace qkbench
