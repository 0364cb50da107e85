#include "server/api/QKNetWorkLoginSupport.h"

#include "account/session/QKLoginModel.h"
#include "account/session/QKUserSecurityManager.h"
#include "account/session/QKUserSession.h"
#include "app/config/settings/QKSettingsStore.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "platform/foundation/Dispatch.h"
#include "server/api/QKBlockingCall.h"
#include "server/api/QKLoginServiceProtocols.h"
#include "server/api/QKNetWork.h"
#include "server/api/QKNetWorkCompletion.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKSessionItems.h"
#include "server/requests/QKSessionResponses.h"
#include "transport/QKTypedResponses.h"

namespace qklogin {

std::string text(const std::optional<std::string>& value) { return value.value_or(""); }

std::shared_ptr<SessionResponse> withUnreadableUser(std::shared_ptr<SessionResponse> response) {
  if (!response) {
    return SessionResponse::responseWithError(QKNetWorkCompletion::unreadableReplyError());
  }
  if (!response->errorInfo) response->errorInfo = QKNetWorkCompletion::unreadableReplyError();
  return response;
}

void dropSession(QKNetWork& facade) {
  facade.setSessionid(std::nullopt);
  QKUserSession::shareUserSession().setSessionid(std::nullopt);
  // Nor the tip of a login that did not happen.
  QKUserSecurityManager::manager().reset();
  QKSessionItems::write(QKSessionItems::kSessionID, std::nullopt);
  QKSessionItems::write(QKSessionItems::kOfflineSessionID, std::nullopt);
  facade.session().setLoginRecord(std::nullopt);
  platform::runOnMain([session = facade.signedIn()] {
    QKLoginModel& login = QKLoginModel::of(*session);
    login.isLogin = "0";
    login.sessionId = std::nullopt;
  });
}

void publishLoginRecord(QKNetWork& facade) {
  const QKLoginModel& login = facade.loginRecord();
  if (login.isLogin != "1") {
    facade.session().setLoginRecord(std::nullopt);
    return;
  }
  facade.session().setLoginRecord(
      QKSession::LoginRecord{login.userId.value_or(""), login.accountId.value_or("")});
}

void takeRegion(const std::shared_ptr<QKNetWork>& facade,
                const std::shared_ptr<QKNewSeverApi>& api) {
  std::weak_ptr<QKNetWork> weak = facade;
  api->regionGet([weak, api](const std::shared_ptr<RegionResponse>& region) {
    auto self = weak.lock();
    if (!self || !region || region->errorInfo || !region->serverPath || region->serverPath->empty()) {
      return;
    }
    // A reply that comes after a logout or another login is not this
    // session's any more.
    if (self->sessionid() != api->sessionid()) return;
    self->setFileHostUrl(region->serverPath);
    // The transfers follow the session to its file host.
    auto transfers = QKTransmissionLoginProtocol::boundService();
    if (!transfers) return;
    transfers->setNetworkParams(NetworkParam::initWithServer(self->hostUrl(), region->serverPath,
                                                             api->sessionid(), self->signedIn(),
                                                             self->transportEnvironment()));
    transfers->userLoginedWithUserId(self->loginRecord().userId.value_or(""));
  });
}

void takeSessionReply(const SessionReply& taken, QKNetWork::SessionLoginCompletion done) {
  const std::shared_ptr<QKNetWork> facade = taken.facade;
  const std::shared_ptr<SessionResponse> reply = taken.reply;
  const std::optional<std::string> userName = taken.userName;
  const bool domainLogin = taken.domainLogin;
  // The login's session ended while its reply was on the way.
  if (!facade->session().isCurrent(taken.generation)) return;
  QKUserSecurityManager::manager().handleLoginedWithSessionResponse(reply);
  std::optional<std::string> sessionId = reply->sessionId();
  if (!sessionId) sessionId = taken.api->sessionid();
  facade->setSessionid(sessionId);
  QKBlockingCall::publish<std::shared_ptr<SessionResponse>>(
      [facade, reply, userName, domainLogin, sessionId] {
        auto info = facade->_handleReceicedSessionResponse(reply, userName, std::nullopt,
                                                           domainLogin, std::nullopt, sessionId);
        if (!info || info->errorInfo) {
          dropSession(*facade);
          return withUnreadableUser(info);
        }
        return info;
      },
      [done](std::shared_ptr<SessionResponse> info) {
        if (!info || info->errorInfo) return done(false, info ? info->errorInfo : nullptr, info);
        done(true, nullptr, info);
      });
}

bool adfsOf(const std::optional<Json>& personalConfiguration) {
  if (!personalConfiguration || !personalConfiguration->is_object()) return false;
  const std::string setting = qk_stringValueForKey(*personalConfiguration, "customize_setting");
  if (setting.empty()) return false;
  Json inner = Json::parse(setting, nullptr, false);
  return inner.is_object() && qk_stringValueForKey(inner, "adfs") == "ADFS";
}

}  // namespace qklogin
