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
  std::optional<std::string> accountId;  // "account_id"
  std::optional<std::string> ctime;      // when the user was created, the server's text
  std::optional<std::string> email;
  std::optional<std::string> emailChk;  // "email_chk"
  std::optional<std::string> location;
  std::optional<std::string> mobile;
  std::optional<std::string> mobileChk;           // "mobile_chk"
  std::optional<std::string> passwordChangeable;  // "password_changeable"
  std::optional<std::string> photo;
  std::optional<std::string> quota;
  std::optional<std::string> status;
  std::optional<std::string> uid;  // "user_id"
  std::optional<std::string> role;
  std::optional<std::string> used;
  std::optional<std::string> host;
  std::optional<std::string> userName;  // "user_name", the display name
  std::optional<std::string> userSlug;  // "user_slug"

  // The public cloud's fields.
  std::optional<std::string> profile_color;
  std::optional<std::string> second_auth;
  std::optional<std::string> second_auth_type;
  // Read as a flag: the user's data lives in a private data centre.
  std::optional<std::string> is_private_dc;
  // "need_auth": a second verification must follow before the login counts.
  std::optional<std::string> needAuth;
  std::optional<std::string> sessionId;  // "X-VANTOR-SESS-ID"
  std::optional<std::string> tfaId;      // "X-VANTOR-TFA-ID"
  bool isTeamAdmin = false;              // "team_admin"

  // The private deployment's fields.
  std::optional<std::string> color;
  // "use_local_quota", read as a flag: the personal space is on.
  std::optional<std::string> selfSpaceEnable;
  // Editing of downloaded copies is allowed.
  bool localEditSwitch = false;
  // Online-document limits apply.
  bool docsLimitEnable = false;

  // needAuth read as a boolean by the foundation's text rule ("true",
  // "yes" in any case, a leading non-zero number).
  bool needsAuth() const;

  // The user of a reply dictionary, mapped for the configured edition: the
  // fields both editions share, then the public cloud's or the private
  // deployment's own; with no edition configured, both. The session id, the
  // second-verification flag and the two editing switches are read in both
  // editions, since the facade's session set-up reads them in both; the
  // document limit reads "docs_limit_enable" or "docsLimitEnable", whichever
  // reads true. Anything but a dictionary gives an empty user.
  static std::shared_ptr<QKUserInfo> userInfoWithDictionary(const Json& dictionary);
};
