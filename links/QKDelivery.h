#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "links/QKDeliverySecurity.h"
#include "platform/foundation/Object.h"

// A share link. A plain value of its owner: no locking.
class QKDelivery : public platform::Object {
  QK_OBJECT(QKDelivery)

 public:
  bool expired = false;
  // 0 in use, 1 awaiting approval, 2 rejected, 4 approved.
  uint64_t approvalState = 0;
  // The letters r (download), w (upload) and p (preview).
  std::optional<std::string> mode;
  bool hasPassword = false;
  std::optional<std::string> password;
  // Usable by signed-in users only.
  bool isStaffOnly = false;
  std::shared_ptr<QKDeliverySecurity> securitySetting;
};
