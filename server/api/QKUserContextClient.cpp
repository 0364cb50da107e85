#include "server/api/QKUserContextClient.h"

#include "account/session/QKLoginModel.h"
#include "app/config/settings/QKSettingsStore.h"
#include "server/api/QKNetWork.h"
#include "transport/QKSession.h"

std::shared_ptr<QKNetWork> QKUserContextClient::userFacade() const {
  if (userContext_ && userContext_->facade()) return userContext_->facade();
  return QKNetWork::shardstance();
}

QKSession& QKUserContextClient::userSession() const {
  if (userContext_ && userContext_->session()) return *userContext_->session();
  return userFacade()->session();
}

QKSettingsStore& QKUserContextClient::userSettings() const {
  return userContext_ ? userContext_->settings() : QKSettingsStore::shared();
}

QKLoginModel& QKUserContextClient::userLoginRecord() const { return QKLoginModel::of(userSession()); }
