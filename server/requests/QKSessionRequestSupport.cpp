#include "server/requests/QKSessionRequestSupport.h"

#include <atomic>
#include <mutex>

#include "platform/net/NSHTTPCookie.h"
#include "platform/net/NSHTTPCookieStorage.h"
#include "platform/ui/UIDevice.h"
#include "server/requests/QKSessionItems.h"

namespace sessreq {

namespace {

std::mutex& observerLock() {
  static std::mutex lock;
  return lock;
}
QKNewSeverApi::ClientObserver& clientObserver() {
  static QKNewSeverApi::ClientObserver observer;
  return observer;
}

void observe(QKHttpClient& client) {
  QKNewSeverApi::ClientObserver observer;
  {
    std::lock_guard lock(observerLock());
    observer = clientObserver();
  }
  if (observer) observer(client);
}

// One login at a time: each drops the other's "S" cookie.
std::atomic<bool> gLoginRunning{false};

}  // namespace

std::string deviceName() { return platform::UIDevice::currentDevice().name(); }

std::shared_ptr<QKHttpClient> sessionClient(const QKNewSeverApi& api, const std::string& path,
                                            const std::string& method, const Json& params,
                                            bool withSession, int32_t version) {
  return QKHttpClient::initWithHost(api.host().value_or(""), version, path, method, params,
                                    withSession ? api.sessionid() : std::nullopt);
}

std::shared_ptr<HttpResponse> sendSync(const std::shared_ptr<QKHttpClient>& client) {
  observe(*client);
  return client->sendSyncRequest();
}

void sendAsync(const std::shared_ptr<QKHttpClient>& client, QKHttpClient::Completion completion) {
  observe(*client);
  client->sendRequestWithCompletion(std::move(completion));
}

void send(const QKNewSeverApi& api, const std::string& path, const std::string& method,
          const Json& params, QKHttpClient::Completion completion) {
  sendAsync(sessionClient(api, path, method, params), std::move(completion));
}

void dropCsrfCookies() {
  auto& storage = platform::NSHTTPCookieStorage::sharedHTTPCookieStorage();
  for (const auto& cookie : storage.cookies()) {
    if (cookie->name() == "S") storage.deleteCookie(*cookie);
  }
}

// The last "S" of the reply wins. Our sessions keep reply cookies out of the
// platform's store, so the reply's "S" is put there for the pages that read it.
void takeCsrfCookie(const HttpResponse& reply) {
  std::optional<std::string> csrf;
  if (reply.httpURLResponse) {
    auto& storage = platform::NSHTTPCookieStorage::sharedHTTPCookieStorage();
    for (const auto& cookie : platform::NSHTTPCookie::cookiesWithResponse(*reply.httpURLResponse)) {
      if (cookie->name() != "S") continue;
      storage.setCookie(cookie);
      csrf = cookie->value();
    }
  }
  if (!csrf) return;
  QKHttpClient::takeCsrfString(csrf);
  QKSessionItems::write(QKSessionItems::kCsrfString, csrf);
}

bool tryBeginLogin() { return !gLoginRunning.exchange(true); }
void endLogin() { gLoginRunning.store(false); }

std::shared_ptr<SessionResponse> loginInProgress() {
  return SessionResponse::responseWithError(ErrorInfo::errorInfoWithType(
      "error", QKNewSeverApi::kLoginInProgressCode, "Another login is running."));
}

void csrfLogin(const QKNewSeverApi& api, const std::string& path, const Json& params,
               bool writesSessionID, QKNewSeverApi::SessionCompletion completion) {
  if (!tryBeginLogin()) {
    if (completion) completion(loginInProgress());
    return;
  }
  dropCsrfCookies();
  send(api, path, "POST", params,
       [writesSessionID, completion](const std::shared_ptr<HttpResponse>& reply) {
         auto response = SessionResponse::responseWithHttpResponse(*reply);
         // Only a session the server has just opened is worth keeping.
         if (writesSessionID && !response->errorInfo) {
           QKSessionItems::write(QKSessionItems::kSessionID, response->sessionId());
         }
         takeCsrfCookie(*response);
         endLogin();
         if (completion) completion(response);
       });
}

}  // namespace sessreq

QKNewSeverApi::ClientObserver QKNewSeverApi::setClientObserverForTesting(ClientObserver observer) {
  std::lock_guard lock(sessreq::observerLock());
  std::swap(sessreq::clientObserver(), observer);
  return observer;
}
