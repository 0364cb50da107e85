#include "platform/foundation/SCNetworkReachability.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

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

bool bringLoopbackUp() {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
  request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
  up = up && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
  ::close(fd);
  return up;
}

struct Target {
  const char* address;
  std::optional<R::Flags> withLoopbackDown;
  std::optional<R::Flags> withLoopbackUp;
};

constexpr R::Flags kLocal = R::kReachable | R::kIsLocalAddress | R::kIsDirect;

// A network of its own holds only a loopback, down at first: nothing is
// reachable, and bringing it up reaches this machine but still not the world.
const Target kTargets[] = {
    {"0.0.0.0", 0, 0},    {"::", 0, 0},          {"127.0.0.1", 0, kLocal},
    {"::1", 0, kLocal},   {"192.0.2.1", 0, 0},   {"2001:db8::1", 0, 0},
};

std::string describe(const std::optional<R::Flags>& flags) {
  return flags ? std::to_string(*flags) : "unreadable";
}

class SCNetworkReachabilityTest : public testing::Test {
 protected:
  void TearDown() override { R::clearDeviceFlags(); }

  // The answers for kTargets in a new network namespace, down then up; an
  // empty error when the namespace was made.
  static std::string answersInOwnNetwork(std::vector<std::string>& answers) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::string("pipe: ") + std::strerror(errno);
    pid_t child = ::fork();
    if (child < 0) return std::string("fork: ") + std::strerror(errno);
    if (child == 0) {
      ::close(fds[0]);
      std::string out;
      if (::unshare(CLONE_NEWNET) != 0) {
        out = std::string("!") + std::strerror(errno);
      } else {
        for (const auto& t : kTargets) out += describe(flagsOf(t.address)) + "\n";
        if (!bringLoopbackUp()) out += "!cannot bring the loopback up\n";
        for (const auto& t : kTargets) out += describe(flagsOf(t.address)) + "\n";
      }
      ssize_t written = ::write(fds[1], out.data(), out.size());
      ::_exit(written == static_cast<ssize_t>(out.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    std::string in;
    char buffer[256];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      in.append(buffer, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child failed";
    if (!in.empty() && in[0] == '!') return "cannot make a network namespace: " + in.substr(1);
    for (size_t start = 0, end; (end = in.find('\n', start)) != std::string::npos;
         start = end + 1) {
      answers.push_back(in.substr(start, end - start));
    }
    return {};
  }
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
  std::string error = answersInOwnNetwork(answers);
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

}  // namespace reachability_test
}  // namespace
