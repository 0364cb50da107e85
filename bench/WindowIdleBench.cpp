// The CPU the window takes while the Files tab's 50 rows (bench/WindowFixture.h)
// stand on screen and nothing happens: the window's loop run for a while,
// its process's CPU time (getrusage) over that while. The anchor is an SDL
// window with no work, waiting on its events for as long. Under a real X
// server: the one of DISPLAY, else an Xvfb this program starts. In turns;
// prints the CPU times and their ratio, and the share of one core.
//
//   bench_window_idle [--runs N] [SECONDS]     (defaults: 2 runs, 10 seconds)

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/Comparison.h"
#include "bench/WindowFixture.h"
#include "bench/XvfbDisplay.h"
#include "platform/ui/display/SDLDisplay.h"

namespace {

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = qkbench::takeRuns(argc, argv, 2);
  const double seconds = argc > 1 ? std::max(0.5, std::atof(argv[1])) : 10;
  pid_t xvfb = -1;
  if (!platform::SDLDisplay::environmentHasDisplay()) {
    xvfb = qkbench::startXvfb();
    if (xvfb < 0) {
      std::fprintf(stderr, "bench_window_idle: no display and no Xvfb to start\n");
      return 1;
    }
  }
  if (auto error = platform::SDLDisplay::open({.title = "idle"})) {
    std::fprintf(stderr, "bench_window_idle: %s\n", error->message.c_str());
    if (xvfb > 0) kill(xvfb, SIGTERM);
    return 1;
  }
  auto* display = platform::SDLDisplay::current();
  auto rows = std::make_shared<qkbench::FileRows>();
  auto window = qkbench::showFileRows(rows);
  display->runUntil([&] { return display->framesPresented() > 0; }, std::chrono::seconds(10));
  const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(seconds));

  SDL_Window* plain = SDL_CreateWindow("idle anchor", 0, 0, 375, 667, SDL_WINDOW_SHOWN);
  auto ours = [&] {
    const double before = cpuSeconds();
    display->runUntil([] { return false; }, period);
    return cpuSeconds() - before;
  };
  auto anchor = [&] {
    const double before = cpuSeconds();
    const auto end = std::chrono::steady_clock::now() + period;
    SDL_Event event;
    for (auto now = std::chrono::steady_clock::now(); now < end;
         now = std::chrono::steady_clock::now()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now).count();
      SDL_WaitEventTimeout(&event, static_cast<int>(left));
    }
    return cpuSeconds() - before;
  };
  const auto pair = qkbench::alternate(runs, ours, anchor);
  char title[160];
  std::snprintf(title, sizeof title,
                "CPU time of the idle window showing the Files tab over %.1f s (DISPLAY %s)",
                seconds, std::getenv("DISPLAY"));
  qkbench::print(title, qkbench::Reading::time(), "window loop", "SDL window, no work", pair,
                 "ours under 1 % of one core");
  std::printf("  ours: %.3f %% of one core at the median\n", 100 * pair.ours.median() / seconds);
  std::fflush(stdout);
  SDL_DestroyWindow(plain);
  window.reset();
  platform::UIApplication::resetForTesting();
  platform::SDLDisplay::close();
  if (xvfb > 0) {
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
  }
  return 0;
}
