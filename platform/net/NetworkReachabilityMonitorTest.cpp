/*
 * Drives the shared monitor with forced device flags and compares what the status-change block and
 * the notification each received. The fixture records both in arrival order, and force() changes
 * the flags and then runs the main queue until idle, so reports have arrived before a test looks
 * at them. The monitor is one object for the whole process, so TearDown has to undo everything
 * SetUp and the tests did to it.
 */
#include "platform/net/NetworkReachabilityMonitor.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/SCNetworkReachability.h"

namespace {
namespace monitor_test {

using platform::NetworkReachabilityMonitor;
using platform::NetworkReachabilityStatus;
using platform::NSNotificationCenter;
using R = platform::SCNetworkReachability;
using Status = NetworkReachabilityStatus;

class NetworkReachabilityMonitorTest : public testing::Test {
 protected:
  void SetUp() override {
    // Forced before any test starts monitoring, so the first status does not depend on the
    // machine's network.
    R::setDeviceFlags(R::kReachable);
    monitor().setReachabilityStatusChangeBlock([this](Status s) { blocks.push_back(s); });
    NSNotificationCenter::defaultCenter().addObserver(
        this, platform::kNetworkReachabilityDidChangeNotification,
        [this](const platform::NSNotification& n) {
          EXPECT_EQ(n.object.get(), &monitor());
          auto item = n.userInfo.find(platform::kNetworkReachabilityNotificationStatusItem);
          // Ends this callback if the item is absent, so that the end iterator is not read below.
          ASSERT_NE(item, n.userInfo.end());
          notified.push_back(static_cast<Status>(item->second.as<long>()));
        });
  }
  void TearDown() override {
    // Stopped before the forced flags are cleared, so that going back to the machine's flags is
    // not reported.
    monitor().stopMonitoring();
    monitor().setReachabilityStatusChangeBlock(nullptr);
    NSNotificationCenter::defaultCenter().removeObserver(this);
    R::clearDeviceFlags();
    // Work still queued runs here, while the fixture exists, and not during the next test.
    platform::MainQueue::shared().runUntilIdle();
  }

  static NetworkReachabilityMonitor& monitor() {
    return NetworkReachabilityMonitor::sharedMonitor();
  }

  // No value stands for flags that cannot be read, which differs from 0, flags that were read with
  // none set.
  void force(std::optional<R::Flags> flags) {
    R::setDeviceFlags(flags);
    platform::MainQueue::shared().runUntilIdle();
  }

  std::vector<Status> blocks;
  std::vector<Status> notified;
};

TEST_F(NetworkReachabilityMonitorTest, TellsEachChangeOfStatusOnceByBlockAndNotification) {
  EXPECT_EQ(monitor().networkReachabilityStatus(), Status::Unknown);
  monitor().startMonitoring();
  EXPECT_TRUE(monitor().isMonitoring());
  EXPECT_EQ(monitor().networkReachabilityStatus(), Status::ReachableViaWiFi);

  struct Step {
    std::optional<R::Flags> flags;
    Status status;
  };
  // Monitoring starts at WiFi. Of these seven steps the first, third and fifth repeat the status
  // before them, so four changes remain: WWAN, NotReachable, Unknown, WiFi.
  const Step steps[] = {
      {R::kReachable, Status::ReachableViaWiFi},  // as at the start
      {R::kReachable | R::kIsWWAN, Status::ReachableViaWWAN},
      {R::kReachable | R::kIsWWAN | R::kIsDirect, Status::ReachableViaWWAN},  // same status
      {R::kReachable | R::kConnectionRequired, Status::NotReachable},
      {0, Status::NotReachable},
      {std::nullopt, Status::Unknown},
      {R::kReachable | R::kConnectionRequired | R::kConnectionOnTraffic, Status::ReachableViaWiFi},
  };
  for (const auto& step : steps) {
    force(step.flags);
    // Asked after every step, also where no report is due, since the question reads the flags
    // afresh.
    EXPECT_EQ(monitor().networkReachabilityStatus(), step.status);
  }
  const std::vector<Status> changes = {Status::ReachableViaWWAN, Status::NotReachable,
                                       Status::Unknown, Status::ReachableViaWiFi};
  EXPECT_EQ(blocks, changes);
  // The same list for both ways of telling: neither may miss, repeat or reorder a change.
  EXPECT_EQ(notified, changes);
}

TEST_F(NetworkReachabilityMonitorTest, TellsNothingOnceStopped) {
  monitor().startMonitoring();
  monitor().stopMonitoring();
  EXPECT_FALSE(monitor().isMonitoring());
  // The flags do change here, but the status stays Unknown because nothing is monitored.
  force(R::kReachable | R::kIsWWAN);
  EXPECT_EQ(monitor().networkReachabilityStatus(), Status::Unknown);
  EXPECT_TRUE(blocks.empty());
  EXPECT_TRUE(notified.empty());

  // Started again, the status then is what a change differs from.
  monitor().startMonitoring();
  // These flags were already forced before the second start, so WWAN is the starting status and
  // nothing is told.
  force(R::kReachable | R::kIsWWAN);
  EXPECT_TRUE(blocks.empty());
  // Exactly one entry is expected: the move from WWAN to WiFi.
  force(R::kReachable);
  EXPECT_EQ(blocks, std::vector<Status>{Status::ReachableViaWiFi});
}

}  // namespace monitor_test
}  // namespace
