#pragma once

#include <string>

#include "app/framework/QKMServiceProtocol.h"

// The notification service, reached through the mediator by this name. A
// login registers the signed-in user for push; the facade, which sits below
// this service, sends it by its selector, which an implementation registers
// with its class:
//   .method(kRegisterPushSelector, &Impl::registerPushWIthUserId)
class QKNotificationServiceProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKNotificationServiceProtocol)

 public:
  static constexpr const char* kRegisterPushSelector = "registerPushWIthUserId:";

  virtual void registerPushWIthUserId(std::string userId) = 0;
};
