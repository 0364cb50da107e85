#include "platform/foundation/SCNetworkReachability.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/Dispatch.h"

namespace platform {

namespace {

std::mutex gReachabilityMutex;
bool gForced = false;
std::optional<SCNetworkReachability::Flags> gFlags;

namespace machine {

socklen_t lengthOf(const sockaddr* address) {
  return address->sa_family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
}

bool isZero(const sockaddr* address) {
  if (address->sa_family == AF_INET) {
    return reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr == htonl(INADDR_ANY);
  }
  return IN6_IS_ADDR_UNSPECIFIED(&reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr);
}

bool sameHost(const sockaddr* a, const sockaddr* b) {
  if (a->sa_family != b->sa_family) return false;
  if (a->sa_family == AF_INET) {
    return reinterpret_cast<const sockaddr_in*>(a)->sin_addr.s_addr ==
           reinterpret_cast<const sockaddr_in*>(b)->sin_addr.s_addr;
  }
  return std::memcmp(&reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr,
                     &reinterpret_cast<const sockaddr_in6*>(b)->sin6_addr, sizeof(in6_addr)) == 0;
}

// An address that leads somewhere beyond this link: IPv6 link-local
// addresses appear on every up interface, cable or not.
bool isRoutable(const sockaddr* address) {
  if (address->sa_family == AF_INET) return true;
  if (address->sa_family != AF_INET6) return false;
  return !IN6_IS_ADDR_LINKLOCAL(&reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr);
}

// The local address the kernel would send from toward the target, nothing
// without a route; a UDP connect looks the route up and sends nothing. False
// when no socket of the family can be made.
bool sourceToward(const sockaddr* target, std::optional<sockaddr_storage>& source) {
  int fd = ::socket(target->sa_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_storage copy{};
  std::memcpy(&copy, target, lengthOf(target));
  // Port zero is refused by some stacks; any port will do for a look-up.
  if (target->sa_family == AF_INET) {
    reinterpret_cast<sockaddr_in*>(&copy)->sin_port = htons(9);
  } else {
    reinterpret_cast<sockaddr_in6*>(&copy)->sin6_port = htons(9);
  }
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&copy), lengthOf(target)) == 0) {
    sockaddr_storage local{};
    socklen_t length = sizeof(local);
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0) source = local;
  }
  ::close(fd);
  return true;
}

}  // namespace machine
}  // namespace

// Listens to the kernel's routing messages on a thread of its own and calls
// `changed` after each burst. Started and stopped by one owner at a time.
class NetlinkWatcher {
 public:
  ~NetlinkWatcher() { stop(); }

  bool start(std::function<void()> changed) {
    if (thread_.joinable()) return true;
    int socket = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (socket < 0) return false;
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    local.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE |
                      RTMGRP_IPV6_ROUTE;
    int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0 || ::bind(socket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
      ::close(socket);
      if (wake >= 0) ::close(wake);
      return false;
    }
    socket_ = socket;
    wake_ = wake;
    thread_ = std::thread([this, changed = std::move(changed)] { listen(changed); });
    return true;
  }

  void stop() {
    if (!thread_.joinable()) return;
    uint64_t one = 1;
    while (::write(wake_, &one, sizeof one) < 0 && errno == EINTR) {
    }
    thread_.join();
    ::close(socket_);
    ::close(wake_);
    socket_ = wake_ = -1;
  }

 private:
  void listen(const std::function<void()>& changed) {
    alignas(nlmsghdr) char buffer[8192];
    for (;;) {
      pollfd fds[2] = {{socket_, POLLIN, 0}, {wake_, POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents) return;
      if (!fds[0].revents) continue;
      // What the messages say does not matter: the flags are read afresh.
      // A lost burst (ENOBUFS) is a change as well.
      bool broken = false;
      for (;;) {
        ssize_t n = ::recv(socket_, buffer, sizeof buffer, 0);
        if (n > 0 || (n < 0 && (errno == EINTR || errno == ENOBUFS))) continue;
        broken = n == 0 || errno != EAGAIN;
        break;
      }
      changed();
      if (broken) return;
    }
  }

  int socket_ = -1;
  int wake_ = -1;
  std::thread thread_;
};

// The scheduled references and the watcher that serves them. Made once and
// destroyed at exit, which stops the thread.
struct ReachabilityWatch {
  static ReachabilityWatch& shared() {
    static ReachabilityWatch watch;
    return watch;
  }

  bool schedule(SCNetworkReachability& reference) {
    std::optional<SCNetworkReachability::Flags> now = reference.getFlags();
    std::lock_guard lock(mutex);
    if (reference.scheduled_) return true;
    if (scheduled.empty() && !watcher.start([this] { requestCheck(); })) return false;
    reference.scheduled_ = true;
    reference.reported_ = now;
    scheduled.push_back(&reference);
    count = scheduled.size();
    return true;
  }

  bool unschedule(SCNetworkReachability& reference) {
    std::lock_guard lock(mutex);
    if (!reference.scheduled_) return false;
    reference.scheduled_ = false;
    scheduled.erase(std::remove(scheduled.begin(), scheduled.end(), &reference), scheduled.end());
    count = scheduled.size();
    // The thread takes no lock of ours, so it can be joined under it.
    if (scheduled.empty()) watcher.stop();
    return true;
  }

  // Any thread: one check at a time is queued however many changes come.
  void requestCheck() {
    if (count == 0 || checkQueued.exchange(true)) return;
    DispatchQueue::main().async([this] { check(); });
  }

  // Main queue.
  void check() {
    // Cleared first: a change from here on queues another check.
    checkQueued = false;
    std::vector<std::shared_ptr<SCNetworkReachability>> references;
    {
      std::lock_guard lock(mutex);
      for (auto* reference : scheduled) {
        // One that is being destroyed unschedules itself and is skipped.
        if (auto strong = reference->weak_from_this().lock()) {
          references.push_back(std::static_pointer_cast<SCNetworkReachability>(strong));
        }
      }
    }
    for (const auto& reference : references) {
      std::optional<SCNetworkReachability::Flags> flags = reference->getFlags();
      std::shared_ptr<SCNetworkReachability::Callback> callback;
      {
        std::lock_guard lock(mutex);
        if (!reference->scheduled_ || reference->reported_ == flags) continue;
        reference->reported_ = flags;
        callback = reference->callback_;
      }
      if (callback && *callback) (*callback)(flags.value_or(0));
    }
  }

  std::mutex mutex;
  std::vector<SCNetworkReachability*> scheduled;
  std::atomic<size_t> count{0};
  std::atomic<bool> checkQueued{false};
  NetlinkWatcher watcher;

 private:
  // The main queue outlives the watch: it must exist before the watch is
  // complete, so that it is destroyed after it (it never is).
  ReachabilityWatch() { DispatchQueue::main(); }
};

SCNetworkReachability::SCNetworkReachability(Passkey, const sockaddr* address) {
  std::memcpy(&address_, address, machine::lengthOf(address));
}

std::shared_ptr<SCNetworkReachability> SCNetworkReachability::createWithAddress(
    const sockaddr* address) {
  if (!address || (address->sa_family != AF_INET && address->sa_family != AF_INET6)) {
    return nullptr;
  }
  return std::make_shared<SCNetworkReachability>(Passkey{}, address);
}

SCNetworkReachability::~SCNetworkReachability() {
  // Nobody else holds a reference that is being destroyed.
  if (scheduled_) ReachabilityWatch::shared().unschedule(*this);
}

bool SCNetworkReachability::setCallback(Callback callback) {
  auto shared = callback ? std::make_shared<Callback>(std::move(callback)) : nullptr;
  std::lock_guard lock(ReachabilityWatch::shared().mutex);
  callback_ = std::move(shared);
  return true;
}

bool SCNetworkReachability::scheduleWithRunLoop() {
  return ReachabilityWatch::shared().schedule(*this);
}

bool SCNetworkReachability::unscheduleFromRunLoop() {
  return ReachabilityWatch::shared().unschedule(*this);
}

std::optional<SCNetworkReachability::Flags> SCNetworkReachability::getFlags() const {
  {
    std::lock_guard lock(gReachabilityMutex);
    if (gForced) return gFlags;
  }
  return machineFlags(reinterpret_cast<const sockaddr*>(&address_));
}

void SCNetworkReachability::setDeviceFlags(std::optional<Flags> flags) {
  {
    std::lock_guard lock(gReachabilityMutex);
    gForced = true;
    gFlags = flags;
  }
  ReachabilityWatch::shared().requestCheck();
}

void SCNetworkReachability::clearDeviceFlags() {
  {
    std::lock_guard lock(gReachabilityMutex);
    gForced = false;
    gFlags.reset();
  }
  ReachabilityWatch::shared().requestCheck();
}

bool SCNetworkReachability::deviceFlagsForced(std::optional<Flags>* flags) {
  std::lock_guard lock(gReachabilityMutex);
  if (gForced && flags) *flags = gFlags;
  return gForced;
}

std::optional<SCNetworkReachability::Flags> SCNetworkReachability::machineFlags(
    const sockaddr* address) {
  if (!address || (address->sa_family != AF_INET && address->sa_family != AF_INET6)) {
    return std::nullopt;
  }
  using namespace machine;
  bool zero = isZero(address);
  std::optional<sockaddr_storage> source;
  if (!zero) {
    if (!sourceToward(address, source)) return std::nullopt;
    if (!source) return Flags{0};
  }
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return std::nullopt;
  Flags flags = 0;
  for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    if (!entry->ifa_addr || !(entry->ifa_flags & IFF_UP)) continue;
    bool loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
    if (zero) {
      if (!loopback && (entry->ifa_flags & IFF_RUNNING) && isRoutable(entry->ifa_addr)) {
        flags = kReachable;
        break;
      }
      continue;
    }
    if (!sameHost(entry->ifa_addr, reinterpret_cast<const sockaddr*>(&*source))) continue;
    flags = kReachable;
    // Sent from the target's own address: the target is this machine.
    if (loopback || sameHost(entry->ifa_addr, address)) flags |= kIsLocalAddress | kIsDirect;
    break;
  }
  ::freeifaddrs(list);
  return flags;
}

}  // namespace platform
