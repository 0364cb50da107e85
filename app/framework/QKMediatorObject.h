#pragma once

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

// The interface every service and module interface extends. Its runtime name
// is "QKMediatorObject", the same as the base class below.
class QKMediatorObjectProtocol {
 public:
  static constexpr const char* kProtocolName = "QKMediatorObject";
  virtual ~QKMediatorObjectProtocol() = default;
};

// A base class for services: initWithParams ignores the parameters.
class QKMediatorObject : public platform::Object, public virtual QKMediatorObjectProtocol {
  QK_OBJECT(QKMediatorObject)

 public:
  virtual void initWithParams(const platform::Dictionary& params);
};

// Classes that adopt this marker have messages they have no method for sent on
// to the method of the configured edition ("bar:" to "barVersionPrivate:").
class QKMediatorRedirectMethodEnable {
 public:
  static constexpr const char* kProtocolName = "QKMediatorRedirectMethodEnable";
  virtual ~QKMediatorRedirectMethodEnable() = default;
};
