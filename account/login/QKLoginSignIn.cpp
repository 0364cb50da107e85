#include "account/login/QKLoginSignIn.h"

namespace {

std::shared_ptr<QKLoginSignIn::Service>& installedSignInService() {
  static std::shared_ptr<QKLoginSignIn::Service> installed;
  return installed;
}

}  // namespace

void QKLoginSignIn::setService(std::shared_ptr<Service> service) {
  installedSignInService() = std::move(service);
}

// Each call holds the service it started with: a completion may install
// another.
bool QKLoginSignIn::loginWithLoginKey(const std::string& loginKey, const std::string& password,
                                      bool domainLogin, const std::string& domainTimeSid,
                                      LoginCompletion completion) {
  const auto service = installedSignInService();
  return service &&
         service->loginWithLoginKey(loginKey, password, domainLogin, domainTimeSid,
                                    std::move(completion));
}

bool QKLoginSignIn::ssoLoginWithToken(const std::optional<std::string>& code,
                                      const std::string& configId, LoginCompletion completion) {
  const auto service = installedSignInService();
  return service && service->ssoLoginWithToken(code, configId, std::move(completion));
}

bool QKLoginSignIn::LoginWithSessionId(const std::optional<std::string>& sessionId,
                                       SessionCompletion completion) {
  const auto service = installedSignInService();
  return service && service->LoginWithSessionId(sessionId, std::move(completion));
}

void QKLoginSignIn::saveUserInfo(long loginType) {
  if (const auto service = installedSignInService()) service->saveUserInfo(loginType);
}
