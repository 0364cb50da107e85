#pragma once

#include "platform/foundation/Object.h"
#include "transport/QKSession.h"

// What the signed-in user's tenant has switched on: one record per
// session, written by the facade from the tenant's switches and forgotten
// at every end of its user (main queue).
class QKTenantCapability : public platform::Object, public QKSession::UserRecord {
  QK_OBJECT(QKTenantCapability)

 public:
  // The record of the session given.
  static QKTenantCapability& of(const QKSession& session) {
    return *session.userState<QKTenantCapability>();
  }
  // The record of the process's signed-in session (QKSignedInUser), for
  // the screens and helpers that are not handed a session.
  static QKTenantCapability& sharedInstance();

  // Files are classified by security level.
  bool securityLevelEnable = false;

  // The next user's tenant says for itself.
  void userEnded() override { securityLevelEnable = false; }
};
