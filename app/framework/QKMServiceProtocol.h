#pragma once

#include <string>

#include "app/framework/QKMediatorObject.h"
#include "platform/runtime/ClassBuilder.h"

// The interface every service interface extends (virtually, so that a class
// may adopt several). Optional, answered by name: the instance method
// "initWithParams:" and the class methods "singleton" and "sharedInstance".
class QKMServiceProtocol : public virtual QKMediatorObjectProtocol {
  QK_PROTOCOL_NAME(QKMServiceProtocol)

 public:
  // "Default", "VersionPublic" or "VersionPrivate": the edition the service
  // belongs to; "Default" fits every edition.
  virtual std::string currentVersion() const = 0;
};
