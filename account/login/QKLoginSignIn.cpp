#include "account/login/QKLoginSignIn.h"

// Each call holds the service it started with: a completion may set another.
bool QKLoginSignIn::loginWithLoginKey(const std::string& loginKey, const std::string& password,
                                      bool domainLogin, const std::string& domainTimeSid,
                                      LoginCompletion completion) const {
  const auto service = service_;
  return service &&
         service->loginWithLoginKey(loginKey, password, domainLogin, domainTimeSid,
                                    std::move(completion));
}

bool QKLoginSignIn::ssoLoginWithToken(const std::optional<std::string>& code,
                                      const std::string& configId, LoginCompletion completion) const {
  const auto service = service_;
  return service && service->ssoLoginWithToken(code, configId, std::move(completion));
}

bool QKLoginSignIn::LoginWithSessionId(const std::optional<std::string>& sessionId,
                                       SessionCompletion completion) const {
  const auto service = service_;
  return service && service->LoginWithSessionId(sessionId, std::move(completion));
}

void QKLoginSignIn::saveUserInfo(long loginType) const {
  if (const auto service = service_) service->saveUserInfo(loginType);
}
