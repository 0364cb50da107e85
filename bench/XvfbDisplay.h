#pragma once

// An X server of the benchmark's own where no display is named: Xvfb on a
// display number it picks, which DISPLAY then names.

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace qkbench {

// Starts Xvfb and sets DISPLAY; answers its pid, or -1.
inline pid_t startXvfb() {
  int ends[2];
  if (pipe(ends) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDERR_FILENO);
    const std::string fd = std::to_string(ends[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x800x24", "-nolisten",
           "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ends[1]);
  char number[16] = {};
  ssize_t got = read(ends[0], number, sizeof number - 1);
  close(ends[0]);
  if (child < 0 || got <= 0) return -1;
  std::string display = ":" + std::string(number, static_cast<size_t>(got));
  while (!display.empty() && (display.back() == '\n' || display.back() == ' ')) display.pop_back();
  setenv("DISPLAY", display.c_str(), 1);
  return child;
}

}  // namespace qkbench
