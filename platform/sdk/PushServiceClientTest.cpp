#include "platform/sdk/PushServiceClient.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace push_service_client_test {

using platform::PushServiceClient;

// The client lives as long as the app: what it keeps for tests stays
// bounded, the latest entries kept in order.
TEST(PushServiceClientTest, KeepsOnlyTheLatestCallsAndNotifications) {
  auto& client = PushServiceClient::sharedInstance();
  client.resetForTesting();
  size_t shown = 0;
  client.setPresenterForTesting([&](const PushServiceClient::LocalNotification&, std::function<void()>) { ++shown; });
  const size_t posted = PushServiceClient::kRecordedLimit + 10;
  for (size_t i = 0; i < posted; ++i) {
    client.localNotification(platform::NSDate(), "body " + std::to_string(i), 0, "", {});
  }
  EXPECT_EQ(shown, posted) << "every one is still shown";
  const auto& notifications = client.localNotifications();
  ASSERT_EQ(notifications.size(), PushServiceClient::kRecordedLimit);
  EXPECT_EQ(notifications.front().alertBody, "body 10");
  EXPECT_EQ(notifications.back().alertBody, "body " + std::to_string(posted - 1));
  client.setAccount("someone");
  ASSERT_EQ(client.calls().size(), PushServiceClient::kRecordedLimit);
  EXPECT_EQ(client.calls().front(), "localNotification");
  EXPECT_EQ(client.calls().back(), "setAccount");
  EXPECT_EQ(client.account(), "someone");
  client.resetForTesting();
}

}  // namespace push_service_client_test
