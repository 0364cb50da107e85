#pragma once

#include <memory>
#include <string>
#include <utility>

#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKUserContext.h"
#include "server/api/QKNetWork.h"
#include "testing/ScopedOverride.h"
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

// The process's user (the doors' facade, its session, the shared
// preferences) as a context: for a test that makes a screen or service for
// the user the process has, as the app hands its one user down.
inline std::shared_ptr<const QKUserContext> processUser() {
  const std::shared_ptr<QKNetWork> facade = QKNetWork::shardstance();
  return std::make_shared<const QKUserContext>(facade->signedIn(), facade,
                                               QKSettingsStore::shared(), nullptr);
}

// The user's context the app's root gives the container, for a test: what
// the container makes is handed it, and whatever was to be handed it and
// reads without it stops the test.
struct RootContext {
  explicit RootContext(std::shared_ptr<const QKUserContext> context)
      : given{[](std::shared_ptr<const QKUserContext> c) {
                return QKMServiceManager::sharedManager().setUserContext(std::move(c));
              },
              std::move(context)} {}
  ScopedOverride<std::shared_ptr<const QKUserContext>> given;
};

}  // namespace qktest
