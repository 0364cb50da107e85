#include "account/session/QKSignedInUser.h"

#include <mutex>

#include "account/session/QKLoginModel.h"
#include "account/session/QKLoginUserState.h"
#include "transport/QKSession.h"

namespace {

struct Doors {
  std::mutex lock;
  std::shared_ptr<QKLoginModel> login;
  std::shared_ptr<QKLoginUserState> state;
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

void QKSignedInUser::installShared(const std::shared_ptr<QKSession>& session) {
  Doors& door = doors();
  std::lock_guard lock(door.lock);
  door.login = door.login ? session->adoptUserState(door.login) : session->userState<QKLoginModel>();
  door.state = door.state ? session->adoptUserState(door.state) : session->userState<QKLoginUserState>();
}
