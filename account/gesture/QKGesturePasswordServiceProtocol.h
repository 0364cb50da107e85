#pragma once

#include "app/framework/QKMServiceProtocol.h"

// The step a sign-in takes before the home screen: the gesture check when a
// pattern is set, else the home screen at once.
class QKGesturePasswordServiceProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKGesturePasswordServiceProtocol)

 public:
  // Replaces the key window's root with the validate flow or the home screen.
  virtual void showLoginGesturePasswordValidate() = 0;
};
