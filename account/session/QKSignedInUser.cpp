#include "account/session/QKSignedInUser.h"

#include <mutex>

#include "account/session/QKLoginModel.h"
#include "account/session/QKLoginUserState.h"
#include "account/session/QKTenantCapability.h"
#include "account/session/QKUserSecurityManager.h"
#include "transport/QKSession.h"

namespace {

struct Doors {
  std::mutex lock;
  std::shared_ptr<QKLoginModel> login;
  std::shared_ptr<QKLoginUserState> state;
  std::shared_ptr<QKUserSecurityManager> security;
  std::shared_ptr<QKTenantCapability> tenant;
};

// Read at exit by requests still ending: never destroyed.
Doors& doors() {
  static auto* made = new Doors;
  return *made;
}

template <class Record>
Record& recordOf(std::shared_ptr<Record> Doors::*held) {
  Doors& door = doors();
  std::lock_guard lock(door.lock);
  if (!(door.*held)) door.*held = std::make_shared<Record>();
  return *(door.*held);
}

}  // namespace

QKLoginModel& QKLoginModel::shardStance() { return recordOf(&Doors::login); }

QKLoginUserState& QKLoginUserState::sharedInstance() { return recordOf(&Doors::state); }

QKUserSecurityManager& QKUserSecurityManager::manager() { return recordOf(&Doors::security); }

QKTenantCapability& QKTenantCapability::sharedInstance() { return recordOf(&Doors::tenant); }

void QKSignedInUser::installShared(const std::shared_ptr<QKSession>& session) {
  Doors& door = doors();
  std::lock_guard lock(door.lock);
  door.login = door.login ? session->adoptUserState(door.login) : session->userState<QKLoginModel>();
  door.state = door.state ? session->adoptUserState(door.state) : session->userState<QKLoginUserState>();
  door.security =
      door.security ? session->adoptUserState(door.security) : session->userState<QKUserSecurityManager>();
  door.tenant = door.tenant ? session->adoptUserState(door.tenant) : session->userState<QKTenantCapability>();
}
