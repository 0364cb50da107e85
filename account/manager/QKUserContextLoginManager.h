#pragma once

#include "account/manager/QKLoginUserManager.h"
#include "server/api/QKUserContextClient.h"

// The login user manager of the context the client was handed; the
// process's (QKLoginUserManager::manager()) for a client handed none.
QKLoginUserManager& qk_userLoginManager(const QKUserContextClient& client);
// The same for a context kept by a completion (none: the process's).
QKLoginUserManager& qk_userLoginManager(const std::shared_ptr<const QKUserContext>& context);
