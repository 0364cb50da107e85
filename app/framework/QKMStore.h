#pragma once

#include <memory>

#include "platform/foundation/Object.h"

// The container's shared store; it holds nothing yet.
class QKMStore : public platform::Object {
  QK_OBJECT(QKMStore)

 public:
  static const std::shared_ptr<QKMStore>& sharedInstance();
};
