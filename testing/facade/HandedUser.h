#pragma once

#include <memory>
#include <string>

#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKUserContext.h"
#include "server/api/QKNetWork.h"
#include "transport/QKSession.h"

namespace qktest {

// A signed-in user beside the process's: a session, a facade on it, a
// preferences' store of its own and the context that holds them, as the
// app's root hands one down. What is handed this context reads this user;
// what reads the doors instead reads the process's, which differs.
struct HandedUser {
  // Outlives what the user's session still runs on the main queue.
  static QKSettingsStore& settings() {
    static QKSettingsStore store{std::string("qktestHandedUserPreferences")};
    return store;
  }

  std::shared_ptr<QKSession> session = std::make_shared<QKSession>();
  std::shared_ptr<QKNetWork> facade = std::make_shared<QKNetWork>(session, settings());
  std::shared_ptr<const QKUserContext> context =
      std::make_shared<const QKUserContext>(session, facade, settings(), nullptr);
};

}  // namespace qktest
