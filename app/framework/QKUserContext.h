#pragma once

#include <memory>
#include <utility>

class QKLoginUserManager;
class QKNetWork;
class QKSession;
class QKSettingsStore;

// What the app's root makes for the signed-in user: the session, the facade
// on it, the preferences' store and the login user manager. The root keeps
// it for the process and the service container hands it to the constructor
// of every object it makes, as a storage client gives each job its account
// (QKUserContextClient, in the facade's folder, reads it). Immutable
// once made; read on the main thread.
class QKUserContext {
 public:
  // The store outlives the context (the root keeps it to the process's end).
  QKUserContext(std::shared_ptr<QKSession> session,
                std::shared_ptr<QKNetWork> facade,
                QKSettingsStore& settings,
                std::shared_ptr<QKLoginUserManager> loginUserManager)
      : session_(std::move(session)),
        facade_(std::move(facade)),
        settings_(&settings),
        loginUserManager_(std::move(loginUserManager)) {}

  const std::shared_ptr<QKSession>& session() const { return session_; }
  const std::shared_ptr<QKNetWork>& facade() const { return facade_; }
  QKSettingsStore& settings() const { return *settings_; }
  const std::shared_ptr<QKLoginUserManager>& loginUserManager() const { return loginUserManager_; }

 private:
  std::shared_ptr<QKSession> session_;
  std::shared_ptr<QKNetWork> facade_;
  QKSettingsStore* settings_;
  std::shared_ptr<QKLoginUserManager> loginUserManager_;
};
