#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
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
  // Editing of downloaded copies is allowed.
  bool localEditSwitch = false;
  // Online-document limits apply.
  bool docsLimitEnable = false;

  // The user of a reply dictionary: "local_edit_switch", and the document
  // limit from "docs_limit_enable" or "docsLimitEnable", whichever reads
  // true. Anything but a dictionary gives an empty user.
  static std::shared_ptr<QKUserInfo> userInfoWithDictionary(const Json& dictionary);
};
