#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"

// A file's security classification: the level id and its display name. A
// plain value of its owner: no locking.
class QKSecurityLevel : public platform::Object {
  QK_OBJECT(QKSecurityLevel)

 public:
  static std::shared_ptr<QKSecurityLevel> generateInstanceWithLevel(
      std::string level, std::optional<std::string> displayName) {
    auto made = std::make_shared<QKSecurityLevel>();
    made->level = std::move(level);
    made->displayName = std::move(displayName);
    return made;
  }

  std::optional<std::string> level;
  std::optional<std::string> displayName;
};
