#pragma once

// How every benchmark sets our figure beside an anchor's: the sides run in
// turns (ours, anchor, ours, anchor, ...), so that a change in the machine's
// load falls on both, and each side's best and median are printed with their
// ratio, always ours over the anchor's and saying which way is better.
//
// A side is a function that does one run and answers the seconds it took;
// what it sets up or checks outside the timed part stays out of them.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace qkbench {

constexpr int kDefaultRuns = 5;

// Takes "--runs N" or "--runs=N" out of the arguments, so that the others
// keep their places; answers N, or `runs` without it.
inline int takeRuns(int& argc, char** argv, int runs = kDefaultRuns) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else if (std::strncmp(argv[i], "--runs=", 7) == 0) {
      runs = std::atoi(argv[i] + 7);
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  argv[argc] = nullptr;
  if (runs < 1) {
    std::fprintf(stderr, "--runs takes a count of at least 1\n");
    std::exit(2);
  }
  return runs;
}

template <class Work>
double timed(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A count from the environment ("RUNS", "MIB"), else the default.
inline size_t fromEnvironment(const char* name, size_t otherwise) {
  const char* value = std::getenv(name);
  return value && *value ? std::stoul(value) : otherwise;
}

// One side's seconds, one per run.
struct Samples {
  std::vector<double> seconds;

  double best() const {
    measured();
    return *std::min_element(seconds.begin(), seconds.end());
  }
  double median() const {
    measured();
    std::vector<double> sorted = seconds;
    std::sort(sorted.begin(), sorted.end());
    const size_t middle = sorted.size() / 2;
    return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
  }

 private:
  // A figure of no runs is a fault of the benchmark, not a number to print.
  void measured() const {
    if (seconds.empty()) {
      std::fprintf(stderr, "a side was never measured\n");
      std::abort();
    }
  }
};

using Side = std::function<double()>;

// Runs every side `runs` times, in turns: the first, the second, ..., then
// the first again.
inline std::vector<Samples> inTurns(int runs, const std::vector<Side>& sides) {
  std::vector<Samples> samples(sides.size());
  for (int run = 0; run < runs; ++run) {
    for (size_t i = 0; i < sides.size(); ++i) samples[i].seconds.push_back(sides[i]());
  }
  return samples;
}

struct Pair {
  Samples ours;
  Samples anchor;
};

inline Pair alternate(int runs, const Side& ours, const Side& anchor) {
  auto samples = inTurns(runs, {ours, anchor});
  return {std::move(samples[0]), std::move(samples[1])};
}

// What a side's figure is: its time, or an amount of work per second.
struct Reading {
  // Empty: a time. Else the work of one run in these units per second
  // ("records/s", "MiB/s").
  std::string unit;
  double amount = 0;

  static Reading time() { return {}; }
  static Reading throughput(double amount, std::string unit) { return {std::move(unit), amount}; }

  bool isTime() const { return unit.empty(); }
  double figure(double seconds) const { return isTime() ? seconds : amount / seconds; }
  // Times in milliseconds or seconds, as `inMilliseconds` says.
  std::string text(double seconds, bool inMilliseconds) const {
    char buffer[64];
    if (isTime()) {
      if (inMilliseconds) {
        std::snprintf(buffer, sizeof buffer, "%.3f ms", seconds * 1000);
      } else {
        std::snprintf(buffer, sizeof buffer, "%.3f s", seconds);
      }
    } else {
      std::snprintf(buffer, sizeof buffer, "%.1f %s", amount / seconds, unit.c_str());
    }
    return buffer;
  }
};

// Prints, under the title:
//   ours    NAME  best ...  median ...
//   anchor  NAME  best ...  median ...
//   time ratio 1.17 (ours/anchor, lower is better) of the bests
//   time ratio 1.20 (ours/anchor, lower is better) of the medians
// and the goal, when there is one ("at most 2").
inline void print(const std::string& title,
                  const Reading& reading,
                  const std::string& oursName,
                  const Samples& ours,
                  const std::string& anchorName,
                  const Samples& anchor,
                  const std::string& goal = {}) {
  const int nameWidth = static_cast<int>(std::max(oursName.size(), anchorName.size()));
  // One unit for all four times: milliseconds while every one is below a
  // second.
  const bool inMilliseconds = std::max(ours.median(), anchor.median()) < 1;
  const std::string bests[] = {reading.text(ours.best(), inMilliseconds),
                               reading.text(anchor.best(), inMilliseconds)};
  const int bestWidth = static_cast<int>(std::max(bests[0].size(), bests[1].size()));
  const size_t runs = ours.seconds.size();
  std::printf("%s (%zu run%s each, in turns)\n", title.c_str(), runs, runs == 1 ? "" : "s");
  auto line = [&](const char* side, const std::string& name, const std::string& best,
                  const Samples& samples) {
    std::printf("  %-6s  %-*s  best %-*s  median %s\n", side, nameWidth, name.c_str(), bestWidth,
                best.c_str(), reading.text(samples.median(), inMilliseconds).c_str());
  };
  line("ours", oursName, bests[0], ours);
  line("anchor", anchorName, bests[1], anchor);
  const char* kind = reading.isTime() ? "time ratio" : "throughput ratio";
  const char* better = reading.isTime() ? "lower is better" : "higher is better";
  std::printf("  %s %.2f (ours/anchor, %s) of the bests\n", kind,
              reading.figure(ours.best()) / reading.figure(anchor.best()), better);
  std::printf("  %s %.2f (ours/anchor, %s) of the medians\n", kind,
              reading.figure(ours.median()) / reading.figure(anchor.median()), better);
  if (!goal.empty()) std::printf("  goal: %s\n", goal.c_str());
  std::fflush(stdout);
}

inline void print(const std::string& title,
                  const Reading& reading,
                  const std::string& oursName,
                  const std::string& anchorName,
                  const Pair& pair,
                  const std::string& goal = {}) {
  print(title, reading, oursName, pair.ours, anchorName, pair.anchor, goal);
}

}  // namespace qkbench
