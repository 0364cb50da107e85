#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {

// The push service's client library: binds an account to the device,
// registers the device token with the service, and posts local
// notifications. This stand-in records what it was asked, answers
// registrations as a test tells it, and shows local notifications as
// desktop notifications (DesktopNotifications) unless a test sets a
// presenter. Main thread only.
class PushServiceClient : public Object {
  QK_OBJECT(PushServiceClient)

 public:
  struct LocalNotification {
    NSDate fireDate;
    std::string alertBody;
    int32_t badge = 0;
    std::string alertAction;
    Dictionary userInfo;
  };
  // Shows a local notification; `opened` is called when the user opens it.
  using Presenter = std::function<void(const LocalNotification&, std::function<void()> opened)>;
  // Told when the user opens a local notification, with its user info.
  using OpenedHandler = std::function<void(const Dictionary& userInfo)>;

  static PushServiceClient& sharedInstance();

  void startApp(uint32_t accessId, const std::string& accessKey);
  void handleLaunching(const Dictionary& launchOptions);
  // The account pushes are addressed to; "" unbinds.
  void setAccount(const std::string& account);
  const std::string& account() const { return account_; }
  // Re-registers with the service, then the callback (on the main queue).
  void initForReregister(std::function<void()> callback);
  void registerDevice(const std::vector<uint8_t>& token,
                      std::function<void()> success,
                      std::function<void(const Error&)> failure);
  // Removes the device (and its account) at the service.
  void unRegisterDevice();
  void localNotification(NSDate fireDate,
                         const std::string& alertBody,
                         int32_t badge,
                         const std::string& alertAction,
                         const Dictionary& userInfo);
  void clearLocalNotifications();
  // The token as the service writes it: lower-case hex.
  static std::string getDeviceToken(const std::vector<uint8_t>& token);

  void setOpenedHandler(OpenedHandler handler) { opened_ = std::move(handler); }

  // The calls and local notifications kept: the latest ones only, since
  // the client lives as long as the app.
  static constexpr size_t kRecordedLimit = 256;

  // For tests: the latest calls by name, in order; the latest local
  // notifications posted; how the next device registrations answer; who
  // shows them.
  const std::vector<std::string>& calls() const { return calls_; }
  const std::vector<LocalNotification>& localNotifications() const { return localNotifications_; }
  bool isStarted() const { return started_; }
  bool isDeviceRegistered() const { return deviceRegistered_; }
  void setRegisterDeviceFailsForTesting(bool fails) { registerFails_ = fails; }
  void setPresenterForTesting(Presenter presenter) { presenter_ = std::move(presenter); }
  void resetForTesting();

 private:
  PushServiceClient() = default;
  void recordCall(std::string name);

  std::vector<std::string> calls_;
  std::vector<LocalNotification> localNotifications_;
  std::string account_;
  bool started_ = false;
  bool deviceRegistered_ = false;
  bool registerFails_ = false;
  Presenter presenter_;
  OpenedHandler opened_;
};

}  // namespace platform
