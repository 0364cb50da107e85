#include "account/manager/QKUserContextLoginManager.h"

#include "app/framework/QKUserContext.h"

QKLoginUserManager& qk_userLoginManager(const QKUserContextClient& client) {
  const auto& context = client.userContext();
  if (context && context->loginUserManager()) return *context->loginUserManager();
  return QKLoginUserManager::manager();
}
