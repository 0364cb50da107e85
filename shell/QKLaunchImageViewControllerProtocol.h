#pragma once

#include "app/framework/QKMServiceProtocol.h"
#include "platform/foundation/Value.h"

// The window's first root, reached through the mediator by this name: it
// carries the launch on to the login, the gesture check or the home screen.
class QKLaunchImageViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKLaunchImageViewControllerProtocol)

 public:
  virtual const platform::Dictionary& launchOptions() const = 0;
  virtual void setLaunchOptions(const platform::Dictionary& options) = 0;
  // The automatic login's two answers: success, and whether the
  // enterprise's sign-on page must be shown.
  virtual void handleAutoLoginWithResult(bool result, bool entSSOLogin) = 0;
};
