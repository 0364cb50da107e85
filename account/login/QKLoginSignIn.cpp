#include "account/login/QKLoginSignIn.h"

namespace {

struct Hooks {
  QKLoginSignIn::PasswordLogin password;
  QKLoginSignIn::CodeLogin code;
  QKLoginSignIn::SessionLogin session;
  QKLoginSignIn::LoginRecorder recorder;
};

Hooks& hooks() {
  static Hooks installed;
  return installed;
}

}  // namespace

void QKLoginSignIn::setPasswordLogin(PasswordLogin login) { hooks().password = std::move(login); }
void QKLoginSignIn::setCodeLogin(CodeLogin login) { hooks().code = std::move(login); }
void QKLoginSignIn::setSessionLogin(SessionLogin login) { hooks().session = std::move(login); }
void QKLoginSignIn::setLoginRecorder(LoginRecorder recorder) {
  hooks().recorder = std::move(recorder);
}

bool QKLoginSignIn::loginWithLoginKey(const std::string& loginKey, const std::string& password,
                                      bool domainLogin, const std::string& domainTimeSid,
                                      LoginCompletion completion) {
  const auto login = hooks().password;  // a completion may install another
  return login && login(loginKey, password, domainLogin, domainTimeSid, std::move(completion));
}

bool QKLoginSignIn::ssoLoginWithToken(const std::optional<std::string>& code,
                                      const std::string& configId, LoginCompletion completion) {
  const auto login = hooks().code;
  return login && login(code, configId, std::move(completion));
}

bool QKLoginSignIn::LoginWithSessionId(const std::optional<std::string>& sessionId,
                                       SessionCompletion completion) {
  const auto login = hooks().session;
  return login && login(sessionId, std::move(completion));
}

void QKLoginSignIn::saveUserInfo(long loginType) {
  if (const auto recorder = hooks().recorder) recorder(loginType);
}
