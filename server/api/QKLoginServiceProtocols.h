#pragma once

#include <memory>
#include <string>

#include "transport/QKTypedResponses.h"

// What a login tells the services that sit above the facade, as the facade
// calls them: each service's interface extends its part here, and the
// facade reaches the service the container binds to the service's own
// protocol name through it.

// The transfer service ("QKTransmissionServiceProtocol"): the session's
// hosts and who signed in.
class QKTransmissionLoginProtocol {
 public:
  virtual ~QKTransmissionLoginProtocol() = default;

  // The bound service; none when it takes no login.
  static std::shared_ptr<QKTransmissionLoginProtocol> boundService();

  // None: no session (a guest or an offline login).
  virtual void setNetworkParams(std::shared_ptr<NetworkParam> params) = 0;
  // Loads that user's transfer records.
  virtual void userLoginedWithUserId(std::string userId) = 0;
};

// The push service ("QKNotificationServiceProtocol"): who to register for
// push.
class QKPushRegistrationProtocol {
 public:
  virtual ~QKPushRegistrationProtocol() = default;

  // The bound service; none when it registers no one.
  static std::shared_ptr<QKPushRegistrationProtocol> boundService();

  virtual void registerPushWIthUserId(std::string userId) = 0;
};
