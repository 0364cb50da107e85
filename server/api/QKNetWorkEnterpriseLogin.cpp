// Enterprise single sign-on: the sign-on page's session, the signed token of
// another app, the outside app's code, and the look-ups by enterprise code.

#include <chrono>
#include <cstdlib>
#include <map>
#include <utility>

#include "app/config/settings/QKSettingsStore.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringDigest.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/PercentEncoding.h"
#include "server/api/QKBlockingCall.h"
#include "server/api/QKNetWork.h"
#include "server/api/QKNetWorkCompletion.h"
#include "server/api/QKNetWorkLoginSupport.h"
#include "server/api/QKPrivateSessionUser.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKSessionResponses.h"
#include "transport/QKTypedResponses.h"

namespace {

using qklogin::text;
using qklogin::withUnreadableUser;

std::shared_ptr<SessionResponse> refusedURL(const std::string& field) {
  return SessionResponse::responseWithError(
      ErrorInfo::errorInfoWithType("error", QKNetWork::kSSOURLRefusedCode, field));
}

// The decoded query pairs; a key given twice is refused (none), so that no
// second value can slip past the checks.
std::optional<std::map<std::string, std::string>> queryPairs(const std::string& query) {
  std::map<std::string, std::string> pairs;
  size_t start = 0;
  while (start <= query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    std::string pair = query.substr(start, end - start);
    start = end + 1;
    if (pair.empty()) continue;
    for (char& c : pair) {
      if (c == '+') c = ' ';
    }
    size_t equals = pair.find('=');
    auto key = platform::stringByRemovingPercentEncoding(pair.substr(0, equals));
    auto value = platform::stringByRemovingPercentEncoding(
        equals == std::string::npos ? "" : pair.substr(equals + 1));
    if (!key || !value) return std::nullopt;
    if (!pairs.emplace(*key, *value).second) return std::nullopt;
  }
  return pairs;
}

// A time stamp in seconds or milliseconds since 1970, within the window of
// now; none for anything else.
bool isFreshTimeStamp(const std::string& stamp, long maxAge) {
  if (stamp.empty() || stamp.size() > 16) return false;
  for (char c : stamp) {
    if (c < '0' || c > '9') return false;
  }
  long long value = std::strtoll(stamp.c_str(), nullptr, 10);
  if (stamp.size() >= 13) value /= 1000;
  const long long now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
  return std::llabs(now - value) <= maxAge;
}

}  // namespace

std::string QKNetWork::ssoAuthorizeSign(const std::optional<std::string>& token,
                                        const std::optional<std::string>& corpId,
                                        const std::optional<std::string>& corpSecrt,
                                        const std::optional<std::string>& timeStamp,
                                        const std::optional<std::string>& userName) {
  const std::string signed_ = "corpid=" + text(corpId) + "&corpsecrt=" + text(corpSecrt) +
                              "&timestamp=" + text(timeStamp) + "&token=" + text(token) +
                              "&username=" + text(userName);
  return qk_toMD5(signed_).value_or("");
}

namespace {

// The signed token's sign-in itself; its caller ended a live session first
// and wrapped the block.
void signInWithSSOToken(const std::shared_ptr<QKNetWork>& self,
                        const std::optional<std::string>& token,
                        const std::optional<std::string>& corpId,
                        const std::optional<std::string>& corpSecrt,
                        const std::optional<std::string>& timeStamp,
                        const std::optional<std::string>& userName,
                        QKNetWorkCompletion::LoginCompletion done) {
  const std::string sign =
      QKNetWork::ssoAuthorizeSign(token, corpId, corpSecrt, timeStamp, userName);
  auto api = self->getNewSeverApi();
  api->ssoAuthorizeLoginWithToken(
      token, corpId, userName, timeStamp, sign,
      [self, userName, done](const std::shared_ptr<SessionResponse>& reply) {
        if (!reply || reply->errorInfo) return done(false, withUnreadableUser(reply));
        // The enterprise id is no password: nothing of it is stored as one.
        QKNetWork::LoginAttempt attempt{.loginKey = userName,
                                        .password = std::nullopt,
                                        .loginType = QKNetWork::kSSOTokenLoginType,
                                        .autoLogin = true,
                                        .generation = self->session().generation()};
        self->handleLoginSessionResponse(
            reply, attempt, [done](const std::shared_ptr<SessionResponse>& result) {
              done(result && !result->errorInfo, result ? result : withUnreadableUser(nullptr));
            });
      });
}

}  // namespace

void QKNetWork::ssoAuthorizeLoginWithURL(const std::string& url,
                                         QKNetWorkCompletion::LoginCompletion completion) {
  qklogin::endLiveSession(*this);
  auto done = QKNetWorkCompletion::once(session(), std::move(completion));
  auto parsed = platform::NSURL::URLWithString(url);
  std::optional<std::map<std::string, std::string>> pairs;
  if (parsed && parsed->query()) pairs = queryPairs(*parsed->query());
  if (!pairs) return done(false, refusedURL("query"));
  std::map<std::string, std::string> fields;
  for (const char* key : {"corpid", "corpsecrt", "timestamp", "token", "username"}) {
    auto found = pairs->find(key);
    const bool optional = std::string(key) == "corpsecrt";
    if ((found == pairs->end() || found->second.empty()) && !optional) {
      return done(false, refusedURL(key));
    }
    // Texts that go into a request stay texts: no control characters.
    if (found != pairs->end()) {
      for (unsigned char c : found->second) {
        if (c < 0x20 || c == 0x7f) return done(false, refusedURL(key));
      }
      fields[key] = found->second;
    }
  }
  if (!isFreshTimeStamp(fields["timestamp"], kSSOTokenMaxAge)) {
    return done(false, refusedURL("timestamp"));
  }
  std::optional<std::string> secret = settings_.ssoCorpSecret();
  if (!secret || secret->empty()) secret = fields["corpsecrt"];
  signInWithSSOToken(sharedAs<QKNetWork>(), fields["token"], fields["corpid"], secret,
                     fields["timestamp"], fields["username"], done);
}

void QKNetWork::ssoLoginWithToken(const std::optional<std::string>& code,
                                  const std::optional<std::string>& configId,
                                  SessionLoginCompletion completion) {
  qklogin::endLiveSession(*this);
  auto done = QKNetWorkCompletion::once(session(), std::move(completion));
  auto self = sharedAs<QKNetWork>();
  auto api = getNewSeverApi();
  const QKSession::Generation generation = session().generation();
  api->morvelQrcodeCallback(
      text(configId), code, [self, api, generation, done](const std::shared_ptr<SessionResponse>& reply) {
        if (!reply || reply->errorInfo) {
          auto failed = withUnreadableUser(reply);
          return done(false, failed->errorInfo, failed);
        }
        qklogin::takeSessionReply(
            {.facade = self, .api = api, .reply = reply, .generation = generation}, done);
      });
}

void QKNetWork::entServerAddressWithEnterpriseCode(
    const std::optional<std::string>& enterpriseCode,
    std::function<void(const std::shared_ptr<QKEnterpriseServerAddressResponse>&)> completion) {
  auto done = QKNetWorkCompletion::once(session(), std::move(completion));
  getNewSeverApi()->entServerAddressWithEnterpriseCode(
      enterpriseCode,
      [done, store = &settings_](const std::shared_ptr<QKEnterpriseServerAddressResponse>& reply) {
        // A failed look-up keeps the enterprise's earlier settings.
        if (reply && !reply->errorInfo) {
          store->setSettingEnterpriseAuthenticateServerAddress(
              reply->enterpriseLoginAddress().value_or(""));
          store->setSettingSSOLoginType(reply->entSSOLoginType);
          store->setSettingEntSSOName(reply->entSSOName);
          store->setsettingEntSSOUrl(reply->entSSOUrl);
        }
        done(reply);
      });
}

void QKNetWork::requestMoreLoginConfigWithEnterpriseCode(
    const std::optional<std::string>& enterpriseCode,
    std::function<void(const std::shared_ptr<QKMoreLoginConfigResponse>&)> completion) {
  getNewSeverApi()->requestMoreLoginConfigWithEnterpriseCode(
      enterpriseCode, QKNetWorkCompletion::response(session(), std::move(completion)));
}
