/*
 * Picks the login user manager for a request: the one its context carries, or the process's when
 * that is missing.
 */
#include "account/manager/QKUserContextLoginManager.h"

#include "app/framework/QKUserContext.h"

QKLoginUserManager& qk_userLoginManager(const QKUserContextClient& client) {
  return qk_userLoginManager(client.userContext());
}

QKLoginUserManager& qk_userLoginManager(const std::shared_ptr<const QKUserContext>& context) {
  if (context && context->loginUserManager()) return *context->loginUserManager();
  return QKLoginUserManager::manager();
}
