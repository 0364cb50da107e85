#include "account/manager/QKUserSessionLogin.h"

#include <utility>

#include "account/session/QKUserInfo.h"
#include "account/session/QKUserSession.h"
#include "app/config/QKConfig.h"
#include "app/config/QKConfigInfoModel.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Keychain.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKSessionResponses.h"
#include "transport/ErrorInfo.h"

namespace {

QKUserSession& session() { return QKUserSession::shareUserSession(); }

std::optional<std::string> configuredServerHost() {
  auto config = QKConfig::getInfoFromXMLConfig();
  return config ? config->serverHost : std::nullopt;
}

void keepError(const std::shared_ptr<SessionResponse>& response) {
  const auto& error = response ? response->errorInfo : nullptr;
  session().setLoginError(error ? error->message : std::nullopt, error ? error->code : std::nullopt);
}

void savePassword(const std::string& user, const std::string& password) {
  if (auto keychain = platform::Keychain::defaultKeychain()) {
    (void)keychain->setItem(QKUserSessionLogin::kKeychainService, user,
                            std::vector<uint8_t>(password.begin(), password.end()));
  }
}

}  // namespace

std::shared_ptr<QKNewSeverApi> QKUserSessionLogin::getLDNewServerApi() {
  return QKNewSeverApi::initWithServer(QKNetWork::shardstance()->hostUrl(), configuredServerHost(),
                                       session().sessionid());
}

void QKUserSessionLogin::getUserInfo(std::function<void(const std::shared_ptr<SessionResponse>&)> completion) {
  getLDNewServerApi()->getUserInfoByUserInformationResult(std::move(completion));
}

std::optional<std::string> QKUserSessionLogin::savedPasswordForUser(const std::string& user) {
  auto keychain = platform::Keychain::defaultKeychain();
  auto data = keychain ? keychain->itemData(kKeychainService, user) : std::nullopt;
  if (!data) return std::nullopt;
  return std::string(data->begin(), data->end());
}

void QKUserSessionLogin::loginWithUsername(const std::string& name, const std::string& password, bool isAutoLogin,
                                           bool isSavePassword, std::function<void(bool)> result) {
  const std::string user = qk_trimWhiteSpaceAndNewline(name);
  const std::string secret = qk_trimWhiteSpaceAndNewline(password);
  const bool email = QKUtil::predicteEmail(user);
  const auto host = configuredServerHost();
  auto api = QKNewSeverApi::initWithServer(host, host);
  const std::string loginKey = (email ? "email:" : "mobile:") + user;
  api->loginWithUserName(loginKey, secret, [api, user, secret, email, isAutoLogin, isSavePassword,
                                            result = std::move(result)](const std::shared_ptr<SessionResponse>& reply) {
    if (!reply || reply->errorInfo) {
      keepError(reply);
      if (result) result(false);
      return;
    }
    session().setSessionid(api->sessionid());
    auto loginUser = reply->userInfo ? QKUserInfo::userInfoWithDictionary(*reply->userInfo) : nullptr;
    session().setLoginUserInfo(loginUser);
    session().setUserName(loginUser ? loginUser->userName : std::nullopt);
    getUserInfo([user, secret, email, isAutoLogin, isSavePassword, result](const std::shared_ptr<SessionResponse>& info) {
      if (!info || info->errorInfo) {
        keepError(info);
        if (result) result(false);
        return;
      }
      session().setFirstUserInfo(info->userInfo ? QKUserInfo::userInfoWithDictionary(*info->userInfo) : nullptr);
      session().setLegacyLogin(user, secret, email);
      if (isSavePassword) savePassword(user, secret);
      if (auto config = QKConfig::getInfoFromXMLConfig()) {
        config->autoLoginUserId = isSavePassword && isAutoLogin ? user : std::string();
        (void)QKConfig::saveConfigInfo(*config);
      }
      session().testDispatch_after();
      if (result) result(true);
    });
  });
}

void QKUserSessionLogin::isAutoLogin(std::function<void(bool)> result) {
  auto config = QKConfig::getInfoFromXMLConfig();
  const std::string user = config && config->autoLoginUserId ? *config->autoLoginUserId : std::string();
  if (user.empty()) {
    if (result) result(false);
    return;
  }
  loginWithUsername(user, savedPasswordForUser(user).value_or(""), true, true, std::move(result));
}
