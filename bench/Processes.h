#pragma once

// An anchor that is a whole program, or several at once: run to their end,
// their output thrown away.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/Comparison.h"

extern char** environ;

namespace qkbench {

// The wall time from the program's start to its end; a program that cannot
// start or fails ends the benchmark.
inline double runProcess(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int status = 0;
  const double seconds = timed([&] {
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0 ||
        waitpid(pid, &status, 0) != pid) {
      status = -1;
    }
  });
  posix_spawn_file_actions_destroy(&actions);
  if (status != 0) {
    std::fprintf(stderr, "%s failed\n", argv[0]);
    std::exit(1);
  }
  return seconds;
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
