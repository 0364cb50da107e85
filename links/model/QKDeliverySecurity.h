#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"

// The security setting of a safe share link. A plain value of its owner.
class QKDeliverySecurity : public platform::Object {
  QK_OBJECT(QKDeliverySecurity)

 public:
  // None for anything but a dictionary.
  static std::shared_ptr<QKDeliverySecurity> modelWithDictionary(const Json& dictionary);
  // The server's keys, as a save sends the setting.
  Json dictionary() const;

  // How often and how long the link may be read; -1 means no limit.
  int64_t readTimes = -1;
  int64_t readingTime = -1;
  bool hasWaterMaek = false;
  std::optional<std::string> waterMarkContent;
  bool readOnly = false;
  bool printable = false;
  bool autoDelete = false;
};
