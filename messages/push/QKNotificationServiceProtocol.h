#pragma once

#include <functional>
#include <string>

#include "app/framework/QKMServiceProtocol.h"
#include "platform/foundation/Value.h"
#include "server/api/QKLoginServiceProtocols.h"

// The notification service, reached through the mediator by this name. A
// login registers the signed-in user for push, through the part of this
// interface the facade below this service declares; an implementation also
// registers it under its selector for the callers by name:
//   .method(kRegisterPushSelector, &Impl::registerPushWIthUserId)
class QKNotificationServiceProtocol : public virtual QKMServiceProtocol,
                                      public virtual QKPushRegistrationProtocol {
  QK_PROTOCOL_NAME(QKNotificationServiceProtocol)

 public:
  static constexpr const char* kRegisterPushSelector = "registerPushWIthUserId:";

  // The completion (may be none) gets whether the server confirmed it.
  virtual void unregisterRemotePushWithCompletion(std::function<void(bool)> completion) = 0;
  // A payload that arrived while the app is in front: a forced logout asks
  // first; anything else waits for the user.
  virtual void handleRemoteNotificatioinFrontgroundWithUserInfo(const platform::Dictionary& payload) = 0;
  // A payload delivered to the running app or opened by the user.
  virtual void handleRemoteNotificatioinActiveWithUserInfo(const platform::Dictionary& payload) = 0;
  // An ordinary notification: the badge goes down by one, never below 0.
  virtual void handleNotificationWithUserInfo(const platform::Dictionary& payload) = 0;
};
