#include "platform/sdk/PushServiceClient.h"

#include <cstdio>

#include "platform/foundation/Dispatch.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/sdk/DesktopNotifications.h"

namespace platform {

QK_CLASS(PushServiceClient, Object);

void PushServiceClient::recordCall(std::string name) {
  if (calls_.size() >= kRecordedLimit) calls_.erase(calls_.begin());
  calls_.push_back(std::move(name));
}

PushServiceClient& PushServiceClient::sharedInstance() {
  static PushServiceClient* client = new PushServiceClient();
  return *client;
}

void PushServiceClient::startApp(uint32_t, const std::string&) {
  recordCall("startApp");
  started_ = true;
}

void PushServiceClient::handleLaunching(const Dictionary&) { recordCall("handleLaunching"); }

void PushServiceClient::setAccount(const std::string& account) {
  recordCall(account.empty() ? "delAccount" : "setAccount");
  account_ = account;
}

void PushServiceClient::initForReregister(std::function<void()> callback) {
  recordCall("initForReregister");
  if (callback) DispatchQueue::main().async(std::move(callback));
}

void PushServiceClient::registerDevice(const std::vector<uint8_t>&,
                                       std::function<void()> success,
                                       std::function<void(const Error&)> failure) {
  recordCall("registerDevice");
  const bool fails = registerFails_;
  if (!fails) deviceRegistered_ = true;
  DispatchQueue::main().async([fails, success = std::move(success), failure = std::move(failure)] {
    if (!fails && success) success();
    if (fails && failure) failure(Error{"PushServiceClient", -1, "The device could not be registered."});
  });
}

void PushServiceClient::unRegisterDevice() {
  recordCall("unRegisterDevice");
  deviceRegistered_ = false;
  account_.clear();
}

void PushServiceClient::localNotification(NSDate fireDate,
                                          const std::string& alertBody,
                                          int32_t badge,
                                          const std::string& alertAction,
                                          const Dictionary& userInfo) {
  recordCall("localNotification");
  LocalNotification notification{fireDate, alertBody, badge, alertAction, userInfo};
  if (localNotifications_.size() >= kRecordedLimit) localNotifications_.erase(localNotifications_.begin());
  localNotifications_.push_back(notification);
  auto opened = [this, userInfo] {
    if (opened_) opened_(userInfo);
  };
  if (presenter_) return presenter_(notification, opened);
  DesktopNotifications::show(alertBody, "", opened);
}

void PushServiceClient::clearLocalNotifications() {
  recordCall("clearLocalNotifications");
  DesktopNotifications::closeAll();
}

std::string PushServiceClient::getDeviceToken(const std::vector<uint8_t>& token) {
  std::string text;
  char digits[3];
  for (uint8_t byte : token) {
    std::snprintf(digits, sizeof digits, "%02x", byte);
    text += digits;
  }
  return text;
}

void PushServiceClient::resetForTesting() {
  calls_.clear();
  localNotifications_.clear();
  account_.clear();
  started_ = false;
  deviceRegistered_ = false;
  registerFails_ = false;
  presenter_ = nullptr;
}

}  // namespace platform
