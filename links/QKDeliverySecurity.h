#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"

// The security setting of a share link. A plain value of its owner.
class QKDeliverySecurity : public platform::Object {
  QK_OBJECT(QKDeliverySecurity)

 public:
  // How often and how long the link may be read; -1 means no limit.
  int64_t readTimes = -1;
  int64_t readingTime = -1;
  bool hasWaterMaek = false;
  std::optional<std::string> waterMarkContent;
};
