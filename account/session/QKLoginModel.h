#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/runtime/ObservedProperty.h"
#include "transport/QKSession.h"

// A file classification of the files layer above: held, never looked into.
class QKSecurityLevel;

// The login name of the current login. While none was stored it reads as
// the login name kept in the user defaults ("username"), or none; a stored
// name, even "", reads as it is.
class QKLoginUserName {
 public:
  static constexpr const char* kUserNameDefaultsKey = "username";

  QKLoginUserName& operator=(std::optional<std::string> name) {
    stored_ = std::move(name);
    return *this;
  }
  QKLoginUserName& operator=(const char* name) {
    stored_ = name ? std::optional<std::string>(name) : std::nullopt;
    return *this;
  }
  void reset() { stored_.reset(); }

  std::optional<std::string> get() const;
  operator std::optional<std::string>() const { return get(); }  // NOLINT: reads as the field
  explicit operator bool() const { return get().has_value(); }
  std::string value_or(const std::string& fallback) const { return get().value_or(fallback); }
  // Read like the optional text it stands for: `*name`, `name->empty()`.
  std::string operator*() const { return get().value(); }
  struct Arrow {
    std::optional<std::string> text;
    const std::string* operator->() const { return &text.value(); }
  };
  Arrow operator->() const { return Arrow{get()}; }
  // What was stored, without the fallback.
  const std::optional<std::string>& stored() const { return stored_; }

  friend bool operator==(const QKLoginUserName& name, const std::optional<std::string>& text) {
    return name.get() == text;
  }
  friend bool operator==(const QKLoginUserName& name, std::nullopt_t) { return !name.get(); }
  friend bool operator==(const QKLoginUserName& name, const char* text) {
    return text ? name.get() == std::string(text) : !name.get();
  }

 private:
  std::optional<std::string> stored_;
};

// The current login: who is signed in and what the server grants them. The
// signed-in session's record (of), read and written on the main thread.
class QKLoginModel : public platform::Object {
  QK_OBJECT(QKLoginModel)

 public:
  // The record of the session given: what the facade and the services it
  // was handed to read.
  static QKLoginModel& of(QKSession& session) { return *session.userState<QKLoginModel>(); }
  // The record of the process's signed-in session (QKSignedInUser), for
  // the screens and helpers that are not handed a session.
  static QKLoginModel& shardStance();

  std::optional<std::string> sessionId;
  // The login name the user signed in with.
  QKLoginUserName userName;
  std::optional<std::string> passWord;
  std::optional<std::string> userId;
  // The signed-in user's display name.
  std::optional<std::string> createrName;
  // "1" while signed in, "0" after a logout, none before the first login.
  std::optional<std::string> isLogin;
  std::optional<std::string> size;
  std::optional<std::string> quota;
  // "admin" for an administrator.
  std::optional<std::string> role;
  std::optional<std::string> photoColor;
  std::optional<std::string> accountId;
  // The user's own classification, and the one new uploads take.
  std::shared_ptr<QKSecurityLevel> securityLevel;
  std::shared_ptr<QKSecurityLevel> securityLevelForUpload;

  // The extension fields: each assignment is announced to key-value
  // observers under the field's name ("openFTS"), before and after storing.
  // Administrator bits of the role: 2 security, 4 product, 8 system.
  platform::ObservedProperty<int64_t> userRole{this, "userRole"};
  platform::ObservedProperty<int64_t> roleId{this, "roleId"};
  platform::ObservedProperty<bool> docsLimitEnable{this, "docsLimitEnable"};
  platform::ObservedProperty<bool> localEditSwitch{this, "localEditSwitch"};
  platform::ObservedProperty<bool> dczSwitch{this, "dczSwitch"};
  platform::ObservedProperty<std::optional<std::string>> second_auth{this, "second_auth"};
  platform::ObservedProperty<std::optional<std::string>> second_auth_type{this, "second_auth_type"};
  platform::ObservedProperty<bool> disable_personal_space{this, "disable_personal_space"};
  // The user signed in with a directory account; none before any login.
  platform::ObservedProperty<std::optional<int64_t>> from_domain_account{this,
                                                                         "from_domain_account"};
  platform::ObservedProperty<bool> openFTS{this, "openFTS"};
  platform::ObservedProperty<bool> canPreviewVideoOnline{this, "canPreviewVideoOnline"};
  platform::ObservedProperty<bool> canPreviewCADView{this, "canPreviewCADView"};
  platform::ObservedProperty<bool> isTeamAdmin{this, "isTeamAdmin"};
  platform::ObservedProperty<bool> openAV{this, "openAV"};
  platform::ObservedProperty<bool> openDLPAi{this, "openDLPAi"};
  platform::ObservedProperty<bool> extractPkg{this, "extractPkg"};
  platform::ObservedProperty<bool> adfs{this, "adfs"};

  bool isSecurityAdmin() const { return (userRole.get() & 2) != 0; }
  bool isHalvexAdmin() const { return (userRole.get() & 4) != 0; }
  bool isSystemAdmin() const { return (userRole.get() & 8) != 0; }
  bool isAdmin() const { return isSecurityAdmin() || isHalvexAdmin() || isSystemAdmin(); }

  // Clears the record for the configured edition. The public cloud drops the
  // user and the server's grants, keeping the role bits, the switches of the
  // account and the security levels; the private deployment's logout marks
  // the record itself and keeps the rest until the next login.
  void dispose();
  static void disposeVersionPublic(QKLoginModel& record);
  static void disposeVersionPrivate(QKLoginModel& record);
};
