#include "account/session/QKSignedInUser.h"


#include "account/session/QKLoginModel.h"
#include "account/session/QKLoginUserState.h"
#include "account/session/QKTenantCapability.h"
#include "account/session/QKUserSecurityManager.h"
#include "platform/foundation/InstalledInstance.h"
#include "transport/QKSession.h"

namespace {

// The doors' records, read at exit by requests still ending: their slots
// are never destroyed.
template <class Record>
Record& recordOf() {
  return platform::installedInstanceOf<Record>().get();
}

// The record behind the door becomes the session's: the one made before is
// taken over, unless the session holds one already.
template <class Record>
void endWithSession(const QKSession& session) {
  platform::installedInstanceOf<Record>().replace([&](std::shared_ptr<Record> held) {
    return held ? session.adoptUserState(std::move(held)) : session.userState<Record>();
  });
}

}  // namespace

QKLoginModel& QKLoginModel::shardStance() { return recordOf<QKLoginModel>(); }

QKLoginUserState& QKLoginUserState::sharedInstance() { return recordOf<QKLoginUserState>(); }

QKUserSecurityManager& QKUserSecurityManager::manager() { return recordOf<QKUserSecurityManager>(); }

QKTenantCapability& QKTenantCapability::sharedInstance() { return recordOf<QKTenantCapability>(); }

void QKSignedInUser::installShared(const std::shared_ptr<QKSession>& session) {
  endWithSession<QKLoginModel>(*session);
  endWithSession<QKLoginUserState>(*session);
  endWithSession<QKUserSecurityManager>(*session);
  endWithSession<QKTenantCapability>(*session);
}
