#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/Object.h"

struct QKDeliverySecurityFields {
  bool hasWaterMaek = false;
  bool readOnly = false;
  std::optional<std::string> waterMarkContent;
  std::optional<platform::NSDate> startTime;
  std::optional<platform::NSDate> expiration;
  // -1: no limit.
  int64_t readingTime = 0;
  int64_t readTimes = 0;
  std::optional<std::string> password;
  std::optional<std::string> diliveryCode;
  bool autoDelete = false;
  bool printable = false;
};

// The settings of a public safe link; its dates travel as seconds since
// 1970. A plain value of its owner.
class QKDeliverySecurity : public platform::Object, public QKDeliverySecurityFields {
  QK_OBJECT(QKDeliverySecurity)

 public:
  // None for anything but a dictionary.
  static std::shared_ptr<QKDeliverySecurity> modelWithDictionary(const Json& dictionary);
  bool modelCustomTransformFromDictionary(const Json& dictionary);
  bool modelCustomTransformToDictionary(Json& dictionary) const;
  // The server's keys, as a save sends the setting.
  Json dictionary() const;
  std::shared_ptr<QKDeliverySecurity> copy() const;

  bool isReadOnly() const { return readOnly; }
  bool isPrintable() const { return printable; }
};
