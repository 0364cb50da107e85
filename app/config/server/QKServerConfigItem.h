#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"

// One setting of the user's server configuration as the server sends it. A
// plain value: no locking.
class QKServerConfigItem : public platform::Object {
  QK_OBJECT(QKServerConfigItem)

 public:
  int64_t configType = 0;                 // "config_type"
  std::optional<std::string> configId;    // "config_id"
  std::optional<std::string> configName;  // "name"
  // "values" as it came: a number, a text, an array or a dictionary; none
  // when missing or null.
  std::optional<Json> configValue;

  // Other keys are ignored; nothing for anything but a dictionary.
  static std::shared_ptr<QKServerConfigItem> itemWithDictionary(const Json& dictionary);
};
