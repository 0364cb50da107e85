#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/Object.h"
#include "platform/runtime/Runtime.h"

// Carries a message that a marked receiver has no method for to the method of
// the configured edition: "bar:" goes to "barVersionPrivate:" when the
// receiver answers that, else it stays "bar:".
class QKMMessageProxy : public platform::Object, public platform::ForwardingObject {
  QK_OBJECT(QKMMessageProxy)

 public:
  QKMMessageProxy(platform::Receiver target, std::string_view selector);

  const platform::Receiver& target() const { return target_; }
  const std::string& selector() const { return selector_; }

  void forwardInvocation(platform::Invocation& invocation) override;

 private:
  platform::Receiver target_;
  std::string selector_;
};
