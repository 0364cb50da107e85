#include "platform/foundation/SCNetworkReachability.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Dispatch.h"

namespace {
namespace reachability_test {

using platform::SCNetworkReachability;
using R = SCNetworkReachability;

sockaddr_storage address(const char* text) {
  sockaddr_storage storage{};
  if (std::strchr(text, ':')) {
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    v6->sin6_family = AF_INET6;
    inet_pton(AF_INET6, text, &v6->sin6_addr);
  } else {
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    v4->sin_family = AF_INET;
    inet_pton(AF_INET, text, &v4->sin_addr);
  }
  return storage;
}

std::optional<R::Flags> flagsOf(const char* text) {
  sockaddr_storage storage = address(text);
  auto reachability = R::createWithAddress(reinterpret_cast<const sockaddr*>(&storage));
  return reachability ? reachability->getFlags() : std::nullopt;
}

bool setLoopbackUp(bool up) {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  bool done = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
  request.ifr_flags =
      static_cast<short>(up ? request.ifr_flags | IFF_UP : request.ifr_flags & ~IFF_UP);
  done = done && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
  ::close(fd);
  return done;
}

bool bringLoopbackUp() {
  return setLoopbackUp(true);
}

size_t threadCount() {
  size_t count = 0;
  if (DIR* tasks = ::opendir("/proc/self/task")) {
    while (dirent* entry = ::readdir(tasks)) count += entry->d_name[0] != '.';
    ::closedir(tasks);
  }
  return count;
}

// The kernel settles some changes a moment after the call that made them:
// a joined thread leaves /proc a little after the join returns, and a busy
// machine may answer for a loopback just brought up a little late.
bool settlesWithin(std::chrono::milliseconds limit, const std::function<bool()>& settled) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!settled()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool pumpUntil(const std::function<bool()>& condition) {
  return platform::MainQueue::shared().runUntil(condition, std::chrono::seconds(5));
}

void pumpUntilIdle() {
  platform::MainQueue::shared().runUntilIdle();
}

// The flags a scheduled reference reported, in order.
struct Recorder {
  explicit Recorder(const char* target) : reachability(R::createWithAddress(addressOf(target))) {
    reachability->setCallback([this](R::Flags flags) { reported.push_back(flags); });
  }
  ~Recorder() {
    if (reachability) reachability->unscheduleFromRunLoop();
  }

  const sockaddr* addressOf(const char* target) {
    storage = address(target);
    return reinterpret_cast<const sockaddr*>(&storage);
  }

  sockaddr_storage storage{};
  std::shared_ptr<R> reachability;
  std::vector<R::Flags> reported;
};

struct Target {
  const char* address;
  std::optional<R::Flags> withLoopbackDown;
  std::optional<R::Flags> withLoopbackUp;
};

constexpr R::Flags kLocal = R::kReachable | R::kIsLocalAddress | R::kIsDirect;

// A network of its own holds only a loopback, down at first: nothing is
// reachable, and bringing it up reaches this machine but still not the world.
const Target kTargets[] = {
    {"0.0.0.0", 0, 0},  {"::", 0, 0},        {"127.0.0.1", 0, kLocal},
    {"::1", 0, kLocal}, {"192.0.2.1", 0, 0}, {"2001:db8::1", 0, 0},
};

std::string describe(const std::optional<R::Flags>& flags) {
  return flags ? std::to_string(*flags) : "unreadable";
}

// The bodies that run in a network namespace of their own, each in a new
// process of this test program started for it alone: a forked copy of this
// one would inherit the main queue's tasks of earlier tests, and locks
// other threads held, and could hang pumping them. Each answers the lines
// it writes; a line that starts with "!" ends them with a failure.
std::string answersBody() {
  std::string out;
  for (const auto& t : kTargets) out += describe(flagsOf(t.address)) + "\n";
  if (!bringLoopbackUp()) out += "!cannot bring the loopback up\n";
  settlesWithin(std::chrono::seconds(2), [] {
    return flagsOf("127.0.0.1") == kLocal && flagsOf("::1") == kLocal;
  });
  for (const auto& t : kTargets) out += describe(flagsOf(t.address)) + "\n";
  return out;
}

std::string kernelNewsBody() {
  std::string out;
  size_t before = threadCount();
  {
    Recorder recorder("127.0.0.1");
    if (!recorder.reachability->scheduleWithRunLoop()) return std::string("!no watch\n");
    auto last = [&] { return recorder.reported.empty() ? ~0u : recorder.reported.back(); };
    if (!setLoopbackUp(true)) return std::string("!cannot bring the loopback up\n");
    pumpUntil([&] { return last() == kLocal; });
    out += describe(last()) + "\n";
    if (!setLoopbackUp(false)) return out + "!cannot bring the loopback down\n";
    pumpUntil([&] { return last() == 0; });
    out += describe(last()) + "\n";
    // Up and down again: each change is told, once it has settled.
    setLoopbackUp(true);
    pumpUntil([&] { return last() == kLocal; });
    setLoopbackUp(false);
    pumpUntil([&] { return last() == 0; });
    size_t changes = 0;
    for (size_t i = 1; i < recorder.reported.size(); ++i) {
      changes += recorder.reported[i] != recorder.reported[i - 1];
    }
    out += std::to_string(recorder.reported.size() - 1 - changes) + " repeated\n";
  }
  // The last unscheduled reference stops the watcher's thread.
  settlesWithin(std::chrono::seconds(2), [&] { return threadCount() <= before; });
  out += std::to_string(threadCount() - before) + " threads left\n";
  return out;
}

struct NamedBody {
  const char* name;
  std::string (*body)();
};
const NamedBody kBodies[] = {{"answers", &answersBody}, {"kernel-news", &kernelNewsBody}};

// How the started program knows its body and where its lines go.
constexpr const char* kBodyVariable = "QK_OWN_NETWORK_BODY";
constexpr int kLinesDescriptor = 3;
constexpr const char* kBodyTest = "SCNetworkReachabilityOwnNetwork.DISABLED_RunsTheNamedBody";

// The lines of the body, run in a new process of this program in a network
// namespace of its own; an empty error when the namespace was made.
std::string linesInOwnNetwork(const char* body, std::vector<std::string>& lines) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::string("pipe: ") + std::strerror(errno);
  // The spawn's dup2 clears close-on-exec only when it moves the descriptor.
  if (fds[1] == kLinesDescriptor) {
    int moved = ::fcntl(fds[1], F_DUPFD_CLOEXEC, kLinesDescriptor + 1);
    ::close(fds[1]);
    fds[1] = moved;
  }
  // The environment without the test runner's sharding and output, which
  // would keep the one test from running or write over the parent's report.
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    std::string_view text(*entry);
    if (text.starts_with("GTEST_") || text.starts_with(kBodyVariable)) continue;
    environment.emplace_back(text);
  }
  environment.push_back(std::string(kBodyVariable) + "=" + body);
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string filter = std::string("--gtest_filter=") + kBodyTest;
  std::string disabled = "--gtest_also_run_disabled_tests";
  std::string program = "/proc/self/exe";
  char* argv[] = {program.data(), filter.data(), disabled.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], kLinesDescriptor);
  // Its test report is of no interest here; its errors go to stderr.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = -1;
  int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (spawned != 0) {
    ::close(fds[0]);
    return std::string("spawn: ") + std::strerror(spawned);
  }
  std::string in;
  char buffer[256];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    in.append(buffer, static_cast<size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child failed";
  if (!in.empty() && in[0] == '!') return "cannot make a network namespace: " + in.substr(1);
  for (size_t start = 0, end; (end = in.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(in.substr(start, end - start));
  }
  return {};
}

// The started program's side: never run by the test runner itself.
TEST(SCNetworkReachabilityOwnNetwork, DISABLED_RunsTheNamedBody) {
  const char* name = std::getenv(kBodyVariable);
  if (!name) GTEST_SKIP() << "started by linesInOwnNetwork() only";
  std::string out;
  if (::unshare(CLONE_NEWNET) != 0) {
    out = std::string("!") + std::strerror(errno);
  } else {
    out = "!no body named " + std::string(name) + "\n";
    for (const auto& body : kBodies) {
      if (std::string_view(name) == body.name) out = body.body();
    }
  }
  for (size_t written = 0; written < out.size();) {
    ssize_t n = ::write(kLinesDescriptor, out.data() + written, out.size() - written);
    if (n < 0 && errno == EINTR) continue;
    ASSERT_GT(n, 0) << std::strerror(errno);
    written += static_cast<size_t>(n);
  }
  ::close(kLinesDescriptor);
}

class SCNetworkReachabilityTest : public testing::Test {
 protected:
  void TearDown() override { R::clearDeviceFlags(); }
};

TEST_F(SCNetworkReachabilityTest, ReportsTheDeviceStateThatTestsSet) {
  sockaddr_in6 ipv6{};
  ipv6.sin6_family = AF_INET6;
  auto reachability = SCNetworkReachability::createWithAddress(reinterpret_cast<sockaddr*>(&ipv6));
  ASSERT_NE(reachability, nullptr);
  // The machine answers by default.
  EXPECT_EQ(reachability->getFlags(), R::machineFlags(reinterpret_cast<sockaddr*>(&ipv6)));

  SCNetworkReachability::setDeviceFlags(SCNetworkReachability::kReachable |
                                        SCNetworkReachability::kIsWWAN);
  EXPECT_EQ(reachability->getFlags(),
            SCNetworkReachability::kReachable | SCNetworkReachability::kIsWWAN);
  // Forced for every reference, whatever its address.
  for (const auto& t : kTargets) EXPECT_EQ(flagsOf(t.address), R::kReachable | R::kIsWWAN);
  SCNetworkReachability::setDeviceFlags(std::nullopt);
  EXPECT_EQ(reachability->getFlags(), std::nullopt);

  R::clearDeviceFlags();
  for (const auto& t : kTargets) {
    sockaddr_storage storage = address(t.address);
    EXPECT_EQ(flagsOf(t.address), R::machineFlags(reinterpret_cast<const sockaddr*>(&storage)))
        << t.address;
  }
}

TEST_F(SCNetworkReachabilityTest, NeedsAnInternetAddress) {
  sockaddr_un local{};
  local.sun_family = AF_UNIX;
  EXPECT_EQ(SCNetworkReachability::createWithAddress(nullptr), nullptr);
  EXPECT_EQ(SCNetworkReachability::createWithAddress(reinterpret_cast<sockaddr*>(&local)), nullptr);
  EXPECT_EQ(R::machineFlags(nullptr), std::nullopt);
  EXPECT_EQ(R::machineFlags(reinterpret_cast<sockaddr*>(&local)), std::nullopt);
}

TEST_F(SCNetworkReachabilityTest, AnOwnNetworkWithOnlyALoopbackReachesNothingBeyondIt) {
  std::vector<std::string> answers;
  std::string error = linesInOwnNetwork("answers", answers);
  if (!error.empty()) GTEST_SKIP() << error << " (needs root or CAP_SYS_ADMIN)";
  constexpr size_t n = std::size(kTargets);
  ASSERT_EQ(answers.size(), 2 * n) << (answers.empty() ? "" : answers.back());
  int probe = ::socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  bool hasIPv6 = probe >= 0;
  if (hasIPv6) ::close(probe);
  for (size_t i = 0; i < n; ++i) {
    // Without IPv6 in the kernel there is nothing to say about its addresses.
    if (!hasIPv6 && std::strchr(kTargets[i].address, ':')) continue;
    EXPECT_EQ(answers[i], describe(kTargets[i].withLoopbackDown))
        << kTargets[i].address << ", loopback down";
    EXPECT_EQ(answers[n + i], describe(kTargets[i].withLoopbackUp))
        << kTargets[i].address << ", loopback up";
  }
}

TEST_F(SCNetworkReachabilityTest, AForcedAnswerTellsTheScheduledOnceForEachChange) {
  Recorder recorder("192.0.2.1");
  // What the first change differs from, whatever the machine says.
  R::setDeviceFlags(R::kConnectionRequired);
  ASSERT_TRUE(recorder.reachability->scheduleWithRunLoop());
  // Scheduling twice changes nothing.
  EXPECT_TRUE(recorder.reachability->scheduleWithRunLoop());
  R::setDeviceFlags(R::kReachable);
  ASSERT_TRUE(pumpUntil([&] { return !recorder.reported.empty(); }));

  const std::optional<R::Flags> answers[] = {
      R::kReachable,               // unchanged: nobody is told
      R::kReachable | R::kIsWWAN,  // a change
      R::kReachable | R::kIsWWAN,  // unchanged
      std::nullopt,                // unreadable reports 0
      std::nullopt,                // unchanged
      R::kReachable,
  };
  for (const auto& answer : answers) {
    R::setDeviceFlags(answer);
    pumpUntilIdle();
  }
  EXPECT_EQ(recorder.reported,
            (std::vector<R::Flags>{R::kReachable, R::kReachable | R::kIsWWAN, 0, R::kReachable}));

  // Handing the answer back to the machine is a change only when the machine
  // says otherwise (with a default route it says reachable too).
  recorder.reported.clear();
  R::clearDeviceFlags();
  pumpUntilIdle();
  std::optional<R::Flags> machine = R::machineFlags(recorder.addressOf("192.0.2.1"));
  if (machine.value_or(0) == R::kReachable) {
    EXPECT_TRUE(recorder.reported.empty());
  } else {
    EXPECT_EQ(recorder.reported, std::vector<R::Flags>{machine.value_or(0)});
  }

  // Unscheduled, it hears nothing more.
  recorder.reported.clear();
  EXPECT_TRUE(recorder.reachability->unscheduleFromRunLoop());
  EXPECT_FALSE(recorder.reachability->unscheduleFromRunLoop());
  R::setDeviceFlags(R::kReachable | R::kIsWWAN);
  pumpUntilIdle();
  EXPECT_TRUE(recorder.reported.empty());
}

TEST_F(SCNetworkReachabilityTest, EachScheduledReferenceIsToldAndAGoneOneIsNot) {
  R::setDeviceFlags(R::kReachable);
  Recorder kept("127.0.0.1");
  auto gone = std::make_unique<Recorder>("::1");
  ASSERT_TRUE(kept.reachability->scheduleWithRunLoop());
  ASSERT_TRUE(gone->reachability->scheduleWithRunLoop());
  // Released while scheduled: it must leave the watch on its own.
  std::weak_ptr<R> watched = gone->reachability;
  gone->reachability->setCallback([](R::Flags) { ADD_FAILURE() << "a released reference"; });
  gone->reachability.reset();
  ASSERT_TRUE(watched.expired());
  gone.reset();
  R::setDeviceFlags(0);
  ASSERT_TRUE(pumpUntil([&] { return !kept.reported.empty(); }));
  EXPECT_EQ(kept.reported, std::vector<R::Flags>{0});
}

TEST_F(SCNetworkReachabilityTest, TheKernelsNewsOfTheLoopbackIsReportedWithoutForcing) {
  std::vector<std::string> lines;
  std::string error = linesInOwnNetwork("kernel-news", lines);
  if (!error.empty()) GTEST_SKIP() << error << " (needs root or CAP_SYS_ADMIN)";
  ASSERT_EQ(lines.size(), 4u) << (lines.empty() ? "" : lines.back());
  EXPECT_EQ(lines[0], describe(kLocal)) << "loopback up";
  EXPECT_EQ(lines[1], describe(0)) << "loopback down";
  EXPECT_EQ(lines[2], "0 repeated");
  EXPECT_EQ(lines[3], "0 threads left");
}

TEST_F(SCNetworkReachabilityTest, TheOwnNetworkRunsNoTaskThisProcessQueued) {
  // A task an earlier test left on the main queue: a copy of this process
  // that pumps its queue would run it there (and might never come back).
  const pid_t self = ::getpid();
  bool ran = false;
  platform::DispatchQueue::main().async([self, &ran] {
    if (::getpid() != self) ::_exit(7);
    ran = true;
  });
  std::vector<std::string> lines;
  std::string error = linesInOwnNetwork("kernel-news", lines);
  if (error.starts_with("cannot make a network namespace")) {
    GTEST_SKIP() << error << " (needs root or CAP_SYS_ADMIN)";
  }
  EXPECT_EQ(error, "");
  EXPECT_EQ(lines.size(), 4u);
  pumpUntilIdle();
  EXPECT_TRUE(ran);
}

}  // namespace reachability_test
}  // namespace
