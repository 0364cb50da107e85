#pragma once

#include <memory>
#include <utility>

#include "app/framework/QKUserContext.h"

class QKLoginModel;
class QKNetWork;
class QKSession;
class QKSettingsStore;

// A screen or service that reads the signed-in user's facade, session and
// preferences from the context it is handed. The service container hands it
// the root's context as it makes the object (QKMediator::prepareEachNew);
// an object made elsewhere is handed it by whoever makes it, or has none:
// then it reads the process's own through the doors (QKNetWork::shardstance,
// QKSettingsStore::shared), which are the same objects in the app.
class QKUserContextClient {
 public:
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

 private:
  std::shared_ptr<const QKUserContext> userContext_;
};
