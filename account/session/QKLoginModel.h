#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"

// A file classification of the files layer above: held, never looked into.
class QKSecurityLevel;

// The current login: who is signed in and what the server grants them. One
// record for the whole process, read and written on the main thread.
class QKLoginModel : public platform::Object {
  QK_OBJECT(QKLoginModel)

 public:
  static QKLoginModel& shardStance() {
    static QKLoginModel* instance = new QKLoginModel;  // never destroyed: read at exit
    return *instance;
  }

  std::optional<std::string> sessionId;
  // The login name the user signed in with.
  std::optional<std::string> userName;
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

  // Administrator bits of the role: 2 security, 4 product, 8 system.
  int64_t userRole = 0;
  int64_t roleId = 0;
  bool docsLimitEnable = false;
  bool localEditSwitch = false;
  bool dczSwitch = false;
  std::optional<std::string> second_auth;
  std::optional<std::string> second_auth_type;
  bool disable_personal_space = false;
  // The user signed in with a directory account; none before any login.
  std::optional<int64_t> from_domain_account;
  bool openFTS = false;
  bool canPreviewVideoOnline = false;
  bool canPreviewCADView = false;
  bool isTeamAdmin = false;
  bool openAV = false;
  bool openDLPAi = false;
  bool extractPkg = false;
  bool adfs = false;

  bool isSecurityAdmin() const { return (userRole & 2) != 0; }
  bool isHalvexAdmin() const { return (userRole & 4) != 0; }
  bool isSystemAdmin() const { return (userRole & 8) != 0; }
  bool isAdmin() const { return isSecurityAdmin() || isHalvexAdmin() || isSystemAdmin(); }

  // Clears the record for the configured edition. The public cloud drops the
  // user and the server's grants, keeping the role bits, the switches of the
  // account and the security levels; the private deployment's logout marks
  // the record itself and keeps the rest until the next login.
  void dispose();
  static void disposeVersionPublic(QKLoginModel& record);
  static void disposeVersionPrivate(QKLoginModel& record);
};
