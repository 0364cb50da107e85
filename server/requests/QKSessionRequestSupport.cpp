#include "server/requests/QKSessionRequestSupport.h"

#include <cctype>
#include <mutex>
#include <set>

#include "platform/foundation/NSURL.h"
#include "platform/net/NSHTTPCookie.h"
#include "platform/net/NSHTTPCookieStorage.h"
#include "platform/ui/UIDevice.h"
#include "server/requests/QKRequestSends.h"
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

// The servers a login runs to, by origin: two to one server would drop
// each other's "S" cookie.
std::mutex& loginsLock() {
  static std::mutex lock;
  return lock;
}
std::set<std::string>& runningLogins() {
  static std::set<std::string> running;
  return running;
}

std::string serverOf(const QKNewSeverApi& api) { return serverOrigin(api.host().value_or("")); }

}  // namespace

// The server is one whatever the path or the case of its name.
std::string serverOrigin(const std::string& host) {
  const auto url = platform::NSURL::URLWithString(host);
  if (!url || !url->host()) return host;
  std::string scheme = url->scheme();
  std::string name = *url->host();
  for (std::string* text : {&scheme, &name}) {
    for (char& c : *text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  const uint16_t port = url->port().value_or(scheme == "https" ? 443 : 80);
  return scheme + "://" + name + ":" + std::to_string(port);
}

std::string deviceName() { return platform::UIDevice::currentDevice().name(); }

std::shared_ptr<QKHttpClient> sessionClient(const QKNewSeverApi& api,
                                            const QKRequestPath& path,
                                            const std::string& method,
                                            const Json& params,
                                            bool withSession,
                                            int32_t version) {
  QKNewSeverApi::EndpointContext context = api.contextOn(api.host().value_or(""));
  if (!withSession) context.sessionId.reset();
  return QKNewSeverApi::endpointClient(context, path, method, params, version);
}

std::shared_ptr<HttpResponse> sendSync(const std::shared_ptr<QKHttpClient>& client) {
  if (client) observe(*client);
  return qk_sends::sendBlocking(client);
}

void sendAsync(const std::shared_ptr<QKHttpClient>& client, QKHttpClient::Completion completion) {
  if (client) observe(*client);
  qk_sends::sendPlain(client, std::move(completion));
}

void send(const QKNewSeverApi& api,
          const QKRequestPath& path,
          const std::string& method,
          const Json& params,
          QKHttpClient::Completion completion) {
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
void takeCsrfCookie(QKSession* signedIn, const HttpResponse& reply) {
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
  if (signedIn) signedIn->setCsrfString(csrf);
  QKSessionItems::write(QKSessionItems::kCsrfString, csrf);
}

std::optional<std::string> tryBeginLogin(const QKNewSeverApi& api) {
  std::string server = serverOf(api);
  std::lock_guard lock(loginsLock());
  if (!runningLogins().insert(server).second) return std::nullopt;
  return server;
}

void endLogin(const std::string& server) {
  std::lock_guard lock(loginsLock());
  runningLogins().erase(server);
}

std::shared_ptr<SessionResponse> loginInProgress() {
  return SessionResponse::responseWithError(ErrorInfo::errorInfoWithType(
      "error", QKNewSeverApi::kLoginInProgressCode, "Another login is running."));
}

void csrfLogin(const QKNewSeverApi& api,
               const QKRequestPath& path,
               const Json& params,
               bool writesSessionID,
               QKNewSeverApi::SessionCompletion completion) {
  // Refused before the cookies go: a login that is not sent changes nothing.
  if (path.refused()) {
    if (completion) {
      completion(SessionResponse::responseWithHttpResponse(*qk_sends::refusedPathResponse()));
    }
    return;
  }
  const auto server = tryBeginLogin(api);
  if (!server) {
    if (completion) completion(loginInProgress());
    return;
  }
  dropCsrfCookies();
  send(api, path, "POST", params,
       [server = *server, writesSessionID, completion,
        signedIn = api.signedIn()](const std::shared_ptr<HttpResponse>& reply) {
         auto response = SessionResponse::responseWithHttpResponse(*reply);
         // Only a session the server has just opened is worth keeping.
         if (writesSessionID && !response->errorInfo) {
           QKSessionItems::write(QKSessionItems::kSessionID, response->sessionId());
         }
         takeCsrfCookie(signedIn.get(), *response);
         endLogin(server);
         if (completion) completion(response);
       });
}

}  // namespace sessreq

QKNewSeverApi::ClientObserver QKNewSeverApi::setClientObserverForTesting(ClientObserver observer) {
  std::lock_guard lock(sessreq::observerLock());
  std::swap(sessreq::clientObserver(), observer);
  return observer;
}
