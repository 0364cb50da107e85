#include "platform/foundation/SCNetworkReachability.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/un.h>

namespace {

using platform::SCNetworkReachability;

TEST(SCNetworkReachabilityTest, ReportsTheDeviceStateThatTestsSet) {
  sockaddr_in6 ipv6{};
  ipv6.sin6_family = AF_INET6;
  auto reachability = SCNetworkReachability::createWithAddress(reinterpret_cast<sockaddr*>(&ipv6));
  ASSERT_NE(reachability, nullptr);
  EXPECT_EQ(reachability->getFlags(), SCNetworkReachability::kReachable);  // Wi-Fi by default

  SCNetworkReachability::setDeviceFlags(SCNetworkReachability::kReachable |
                                        SCNetworkReachability::kIsWWAN);
  EXPECT_EQ(reachability->getFlags(),
            SCNetworkReachability::kReachable | SCNetworkReachability::kIsWWAN);
  SCNetworkReachability::setDeviceFlags(std::nullopt);
  EXPECT_EQ(reachability->getFlags(), std::nullopt);
  SCNetworkReachability::setDeviceFlags(SCNetworkReachability::kReachable);
}

TEST(SCNetworkReachabilityTest, NeedsAnInternetAddress) {
  sockaddr_un local{};
  local.sun_family = AF_UNIX;
  EXPECT_EQ(SCNetworkReachability::createWithAddress(nullptr), nullptr);
  EXPECT_EQ(SCNetworkReachability::createWithAddress(reinterpret_cast<sockaddr*>(&local)), nullptr);
}

}  // namespace
