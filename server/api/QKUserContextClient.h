#pragma once

#include <memory>
#include <utility>

#include "app/framework/QKUserContext.h"

class QKLoginModel;
class QKNetWork;
class QKSession;
class QKSettingsStore;

// A screen or service that reads the signed-in user's facade, session and
// preferences from the context it is handed. The context comes with the
// making: the constructor takes the one of the making under way
// (QKUserContext::Making), which the service container opens around each
// object it makes, and an object around what it makes to read its user
// (makeWithUserContext). An object made before the user's context
// existed (a module made as the program loads) is handed it after.
//
// Once the app's root has made the user's context, a read by an object
// handed none is a mistake of the program: it stops a debug build and the
// tests; a release build logs it and reads the process's own through the
// doors (QKNetWork::shardstance, QKSettingsStore::shared), the same objects
// in the app. Where no user's context was ever made (a test that makes one
// screen by itself, a tool), the doors are the only user there is.
class QKUserContextClient {
 public:
  QKUserContextClient() : userContext_(QKUserContext::Making::current()) {}
  virtual ~QKUserContextClient() = default;

  // None until handed.
  const std::shared_ptr<const QKUserContext>& userContext() const { return userContext_; }
  void setUserContext(std::shared_ptr<const QKUserContext> context) {
    userContext_ = std::move(context);
  }

 protected:
  std::shared_ptr<QKNetWork> userFacade() const;
  QKSession& userSession() const;
  QKSettingsStore& userSettings() const;
  // The signed-in user's login record, kept on the session.
  QKLoginModel& userLoginRecord() const;

  // A new T (std::make_shared) that reads the same user as this object:
  // handed this object's context with its making.
  template <class T, class... Args>
  std::shared_ptr<T> makeWithUserContext(Args&&... args) const {
    const QKUserContext::Making making(userContext_);
    return std::make_shared<T>(std::forward<Args>(args)...);
  }
  // The process's one T (a helper made on first use and kept): handed the
  // user's context the app's root gave the container, when there is one.
  template <class T>
  static std::shared_ptr<T> makeForTheProcess() {
    const QKUserContext::Making making(appsContext());
    return std::make_shared<T>();
  }

 private:
  static std::shared_ptr<const QKUserContext> appsContext();
  // Reports a read that found no context where one was to be handed.
  void readWithoutContext(const char* what) const;

  std::shared_ptr<const QKUserContext> userContext_;
};
