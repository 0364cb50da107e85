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
  std::optional<std::string> accountId;   // "account_id"
  std::optional<std::string> email;
  std::optional<std::string> mobile;
  std::optional<std::string> quota;
  std::optional<std::string> uid;         // "user_id"
  std::optional<std::string> role;
  std::optional<std::string> used;
  std::optional<std::string> userName;    // "user_name", the display name
  std::optional<std::string> userSlug;    // "user_slug"
  std::optional<std::string> profile_color;
  std::optional<std::string> second_auth;
  std::optional<std::string> second_auth_type;
  // "need_auth": a second verification must follow before the login counts.
  std::optional<std::string> needAuth;
  std::optional<std::string> sessionId;   // "X-VANTOR-SESS-ID"
  // When the user was created, as the server's date-time text.
  std::optional<std::string> ctime;
  // Editing of downloaded copies is allowed.
  bool localEditSwitch = false;
  // Online-document limits apply.
  bool docsLimitEnable = false;

  // needAuth read as a flag ("true", "1" or a true value).
  bool needsAuth() const;

  // The user of a reply dictionary: the fields above under their keys,
  // "local_edit_switch", and the document
  // limit from "docs_limit_enable" or "docsLimitEnable", whichever reads
  // true. Anything but a dictionary gives an empty user.
  static std::shared_ptr<QKUserInfo> userInfoWithDictionary(const Json& dictionary);
};
