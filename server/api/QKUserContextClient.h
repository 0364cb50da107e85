#pragma once

#include <memory>
#include <utility>

#include "app/framework/QKUserContext.h"

class QKLoginModel;
class QKNetWork;
class QKSession;
class QKSettingsStore;

// A screen or service that reads the signed-in user's facade, session and
// preferences from the context it is handed with its making: the context is
// its constructor's argument, so that one made without it does not compile.
// The service container passes the app root's context to what it makes by
// name (the registry's maker hands a class its MadeWith); an object passes
// its own to what it makes to read its user.
//
// The context is none where no user's context was ever made (a test that
// makes one screen by itself, a tool): there the doors (QKNetWork::shardstance,
// QKSettingsStore::shared) are the only user. Once the app's root has made
// the user's context, a read by an object handed none stops a debug build and
// the tests; a release build logs it and reads the process's own through the
// doors, the same objects in the app.
class QKUserContextClient {
 public:
  using MadeWith = std::shared_ptr<const QKUserContext>;

  explicit QKUserContextClient(std::shared_ptr<const QKUserContext> context)
      : userContext_(std::move(context)) {}
  QKUserContextClient() = delete;
  virtual ~QKUserContextClient() = default;

  const std::shared_ptr<const QKUserContext>& userContext() const { return userContext_; }
  // Only for what the program made as it loaded, before the user's context
  // existed (the modules, the process's helpers).
  void setUserContext(std::shared_ptr<const QKUserContext> context) {
    userContext_ = std::move(context);
  }

 protected:
  std::shared_ptr<QKNetWork> userFacade() const;
  QKSession& userSession() const;
  QKSettingsStore& userSettings() const;
  // The signed-in user's login record, kept on the session.
  QKLoginModel& userLoginRecord() const;

  // A new T (std::make_shared) that reads the same user as this object.
  template <class T, class... Args>
  std::shared_ptr<T> makeWithUserContext(Args&&... args) const {
    return std::make_shared<T>(userContext_, std::forward<Args>(args)...);
  }
  // The process's one T (a helper made on first use and kept): handed the
  // user's context the app's root gave the container, when there is one.
  template <class T>
  static std::shared_ptr<T> makeForTheProcess() {
    return std::make_shared<T>(appsContext());
  }

 private:
  static std::shared_ptr<const QKUserContext> appsContext();
  // Reports a read that found no context where one was to be handed.
  void readWithoutContext(const char* what) const;

  std::shared_ptr<const QKUserContext> userContext_;
};
