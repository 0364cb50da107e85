#pragma once

#include <memory>

class QKSession;

// Where the records' doors (QKLoginModel::shardStance(),
// QKLoginUserState::sharedInstance(), QKUserSecurityManager::manager(),
// QKTenantCapability::sharedInstance()) find the process's signed-in session.
// The facade installs its session when the process's facade is made; the
// records are that session's from then on. A record read before (a test, a
// launch step ahead of the facade) is taken over by the session installed,
// so that nothing written to it is lost. Only the records are handed out:
// the session itself is handed down by the app's root, never looked up.
class QKSignedInUser {
 public:
  QKSignedInUser() = delete;

  static void installShared(const std::shared_ptr<QKSession>& session);
};
