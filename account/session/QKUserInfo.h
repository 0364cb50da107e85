#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Object.h"

// The user of a login or session reply. Absent fields (none, or the
// server's null) are std::nullopt. A plain value of its owner: no locking.
class QKUserInfo : public platform::Object {
  QK_OBJECT(QKUserInfo)

 public:
  std::optional<std::string> email;
  std::optional<std::string> mobile;
  // When the user was created, as the server's date-time text.
  std::optional<std::string> ctime;
};
