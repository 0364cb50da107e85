#pragma once

#include <memory>
#include <utility>

class QKLoginUserManager;
class QKNetWork;
class QKSession;
class QKSettingsStore;

// What the app's root makes for the signed-in user: the session, the facade
// on it, the preferences' store and the login user manager. The root keeps
// it for the process and the service container hands it to every object it
// makes, as a storage client gives each job its account
// (QKUserContextClient, in the facade's folder, reads it). Immutable
// once made; read on the main thread.
class QKUserContext {
 public:
  // What is made while one lives is handed its context with the making:
  // QKUserContextClient's constructor takes it. The container opens one
  // around each object it makes (and so around what that object makes in
  // its own making); an object opens one to make what reads its user. One
  // thread's; they nest.
  class Making {
   public:
    explicit Making(std::shared_ptr<const QKUserContext> context)
        : context_(std::move(context)), outer_(std::exchange(current_, this)) {}
    ~Making() { current_ = outer_; }
    Making(const Making&) = delete;
    Making& operator=(const Making&) = delete;

    // The context of the innermost making on this thread; none outside one.
    static std::shared_ptr<const QKUserContext> current() {
      return current_ ? current_->context_ : nullptr;
    }

   private:
    std::shared_ptr<const QKUserContext> context_;
    Making* outer_;
    static inline thread_local Making* current_ = nullptr;
  };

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
