#include "platform/foundation/SCNetworkReachability.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstring>
#include <mutex>

namespace platform {

namespace {

std::mutex gMutex;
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
                     &reinterpret_cast<const sockaddr_in6*>(b)->sin6_addr,
                     sizeof(in6_addr)) == 0;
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

std::optional<SCNetworkReachability::Flags> SCNetworkReachability::getFlags() const {
  {
    std::lock_guard lock(gMutex);
    if (gForced) return gFlags;
  }
  return machineFlags(reinterpret_cast<const sockaddr*>(&address_));
}

void SCNetworkReachability::setDeviceFlags(std::optional<Flags> flags) {
  std::lock_guard lock(gMutex);
  gForced = true;
  gFlags = flags;
}

void SCNetworkReachability::clearDeviceFlags() {
  std::lock_guard lock(gMutex);
  gForced = false;
  gFlags.reset();
}

bool SCNetworkReachability::deviceFlagsForced(std::optional<Flags>* flags) {
  std::lock_guard lock(gMutex);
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
