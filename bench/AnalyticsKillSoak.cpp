// The analytics library killed with SIGKILL at random moments. The driver
// keeps a reference server in its own process and starts this same program
// as the client (--client) on one app folder: the client records events
// through the facade, online, one after another, and after each save has
// returned writes the event's name to a log of its own; the driver kills it
// at a random moment, starts it again, and so on. At the end a last client
// (--flush) records until the archive is empty. Then every logged event must
// have reached the collector, and the collector must have refused no record
// (a torn record would be refused); an event may come twice where the kill
// fell between the collector's 200 and the removal.
//
//   bench_analytics_kill_soak [--kills N] [--seed S]   (default: 100 kills)

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "analytics/sdk/Archiving.h"
#include "analytics/sdk/Config.h"
#include "analytics/sdk/NetWork.h"
#include "analytics/sdk/VantorAnalytics.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/SCNetworkReachability.h"
#include "testing/refserver/RefServer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kSavedLog = "saved.log";
constexpr int kEventsPerStart = 3000;

void startClient(const std::string& home, const std::string& base) {
  platform::AppDirectories::setHome(home);
  platform::NSUserDefaults::standardUserDefaults()->setObject(Json(base), NetWork::kBaseURLDefaultsKey);
  Config::singleton().setApplicationToken("SOAKTOKEN123");
  platform::SCNetworkReachability::setDeviceFlags(platform::SCNetworkReachability::kReachable);
}

int runClient(const std::string& home, const std::string& base, const std::string& round) {
  startClient(home, base);
  const fs::path log = fs::path(home) / kSavedLog;
  const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return 2;
  auto& analytics = VantorAnalytics::shareInstance();
  for (int n = 0; n < kEventsPerStart; ++n) {
    const std::string name = "r" + round + "-" + std::to_string(n);
    analytics.analyticeEventWithCategory("soak", name, "", 1, Json::array({{{"n", n}}}));
    const std::string line = name + "\n";
    if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 2;
    platform::MainQueue::shared().runUntilIdle();
  }
  ::close(fd);
  return 0;
}

int runFlush(const std::string& home, const std::string& base) {
  startClient(home, base);
  auto& archive = Archiving::singleton();
  for (int k = 0; k < 2000 && archive.count() > 0; ++k) {
    const size_t before = archive.count();
    VantorAnalytics::shareInstance().analyticeEventWithCategory("soak", "flush-" + std::to_string(k), "", 1,
                                                                Json::array());
    // The batch is removed on the sender's queue once the collector said 200.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (archive.count() > before && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (archive.count() > before) return 3;
  }
  return archive.count() == 0 ? 0 : 4;
}

int spawnSelf(const std::vector<std::string>& arguments, pid_t* pid) {
  std::vector<std::string> all = {"/proc/self/exe"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const int result = posix_spawn(pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return result;
}

int waitFor(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--client") == 0) return runClient(argv[2], argv[3], argv[4]);
  if (argc == 4 && std::strcmp(argv[1], "--flush") == 0) return runFlush(argv[2], argv[3]);
  int kills = 100;
  unsigned seed = std::random_device{}();
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--kills") == 0) kills = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--seed") == 0) seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
  }
  std::printf("bench_analytics_kill_soak: %d kills, seed %u\n", kills, seed);
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> moment(5, 400);

  qktest::RefServer server;
  if (!server.start()) return 1;
  const fs::path home = fs::temp_directory_path() / ("analytics-soak-" + std::to_string(::getpid()));
  fs::remove_all(home);
  fs::create_directories(home);

  for (int round = 1; round <= kills; ++round) {
    const fs::path log = home / kSavedLog;
    std::error_code error;
    const auto logSize = [&] { return fs::exists(log, error) ? fs::file_size(log, error) : 0; };
    const auto before = logSize();
    pid_t pid = 0;
    if (spawnSelf({"--client", home.string(), server.baseURL(), std::to_string(round)}, &pid) != 0) return 1;
    // The moment counts from the client's first saved event, not from its
    // start, so that every round kills it while it records.
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (logSize() == before && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
    ::kill(pid, SIGKILL);
    const int status = waitFor(pid);
    if (status != 128 + SIGKILL && status != 0) {
      std::fprintf(stderr, "round %d: the client ended with %d\n", round, status);
      return 1;
    }
  }
  pid_t pid = 0;
  if (spawnSelf({"--flush", home.string(), server.baseURL()}, &pid) != 0) return 1;
  const int flushed = waitFor(pid);

  // Only whole lines: the kill may fall in the middle of one.
  std::set<std::string> saved;
  {
    std::ifstream log(home / kSavedLog, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
      saved.insert(text.substr(start, end - start));
      start = end + 1;
    }
  }
  std::map<std::string, int> received;
  for (const auto& event : server.state("collect_events")) received[event.value("action", "")]++;
  const Json refused = server.state("collect_refused");
  const long torn = refused.is_number_integer() ? refused.get<long>() : 0;
  size_t missing = 0, twice = 0;
  for (const auto& name : saved) {
    if (!received.count(name)) ++missing;
  }
  for (const auto& [name, times] : received) {
    if (times > 1) ++twice;
  }
  std::printf("  events saved %zu, received %zu (%zu more than once), missing %zu, torn %ld, flush %s\n",
              saved.size(), received.size(), twice, missing, torn, flushed == 0 ? "emptied the archive" : "failed");
  std::printf("  goal: missing 0, torn 0\n");
  server.stop();
  fs::remove_all(home);
  return missing == 0 && torn == 0 && flushed == 0 && !saved.empty() ? 0 : 1;
}
