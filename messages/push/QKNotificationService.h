#pragma once

#include <functional>
#include <string>

#include "app/framework/QKMediatorObject.h"
#include "messages/push/QKNotificationServiceProtocol.h"

// What a push payload means to the app: "t" = "kicked" forces a logout (in
// front after the user's answer, at once when opened); any other payload
// only lowers the icon badge, never below 0. A new service per lookup;
// main thread only.
class QKNotificationService : public QKMediatorObject, public virtual QKNotificationServiceProtocol {
  QK_OBJECT(QKNotificationService)

 public:
  static constexpr const char* kKindKey = "t";
  static constexpr const char* kKickedKind = "kicked";
  static constexpr const char* kInfoKey = "info";
  static constexpr const char* kLoginOutNotification = "kLoginOutNotification";

  std::string currentVersion() const override { return "Default"; }

  void registerPushWIthUserId(std::string userId) override;
  void unregisterRemotePushWithCompletion(std::function<void(bool)> completion) override;
  void handleRemoteNotificatioinFrontgroundWithUserInfo(const platform::Dictionary& payload) override;
  void handleRemoteNotificatioinActiveWithUserInfo(const platform::Dictionary& payload) override;
  void handleNotificationWithUserInfo(const platform::Dictionary& payload) override;

  // A payload's value as text: a text unchanged, a number as its decimal
  // text, anything else "".
  static std::string payloadText(const platform::Dictionary& payload, const char* key);
};
