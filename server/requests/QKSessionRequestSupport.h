#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/JsonFwd.h"
#include "server/requests/QKNewSeverApi.h"

// What the session-side requests of QKNewSeverApi share: the clients they
// make, their sends (every client passes the test observer first), the CSRF
// cookie's drop and take-over, and the one-login-at-a-time guard.
namespace sessreq {

// "" for no text.
inline std::string text(const std::optional<std::string>& value) { return value.value_or(""); }
inline const char* flag(bool value) { return value ? "true" : "false"; }
std::string deviceName();

// A client on the request object's host; `withSession` false sends none.
std::shared_ptr<QKHttpClient> sessionClient(const QKNewSeverApi& api,
                                            const QKRequestPath& path,
                                            const std::string& method,
                                            const Json& params,
                                            bool withSession = true,
                                            int32_t version = 2);
// A missing client (a refused path) sends nothing and answers the
// invalid-parameter response (QKRequestSends.h).
std::shared_ptr<HttpResponse> sendSync(const std::shared_ptr<QKHttpClient>& client);
void sendAsync(const std::shared_ptr<QKHttpClient>& client, QKHttpClient::Completion completion);
// Sends and hands the reply on as it is; `completion` may be empty.
void send(const QKNewSeverApi& api,
          const QKRequestPath& path,
          const std::string& method,
          const Json& params,
          QKHttpClient::Completion completion);

// Removes every "S" cookie of the platform's store, whatever its domain.
void dropCsrfCookies();
// The "S" the reply sets becomes the facade's CSRF text and "KCsrfString";
// nothing changes when it sets none.
void takeCsrfCookie(QKSession* signedIn, const HttpResponse& reply);

// Logins that drop the "S" cookie run one at a time per server (the
// origin of the request object's host): a second one to the same server
// would drop the first one's cookie. A login to another server is not held
// up by one that hangs.
// Scheme, host and port of a server address (the name's case and the path
// left out); the text itself when it is no URL.
std::string serverOrigin(const std::string& host);
// The server a login begins to, or none while one runs to it.
std::optional<std::string> tryBeginLogin(const QKNewSeverApi& api);
void endLogin(const std::string& server);
std::shared_ptr<SessionResponse> loginInProgress();
// A login that opens a private-edition session: refused while another runs
// to the same server; drops every "S", POSTs, takes the reply's "S" over
// whatever the outcome, and on success writes the reply's session to
// "sessionID" when asked.
void csrfLogin(const QKNewSeverApi& api,
               const QKRequestPath& path,
               const Json& params,
               bool writesSessionID,
               QKNewSeverApi::SessionCompletion completion);

// Comments, messages and approvals.
// "offset" of a page counted from 1, a page below 1 read as the first.
std::string pageOffset(long page, long pageSize);
// A server's answer, error or not, goes to `result`; only a failure to get
// one goes to `failure`.
QKHttpClient::Completion resultOrFailure(QKHttpClient::Completion result,
                                         QKNewSeverApi::CommentFailure failure);
// Sends with the two blocks above.
void sendPair(const QKNewSeverApi& api,
              const QKRequestPath& path,
              const std::string& method,
              const Json& params,
              QKHttpClient::Completion result,
              QKNewSeverApi::CommentFailure failure);
// Sends and hands the typed reply on; `completion` may be empty.
template <class Reply>
void sendTyped(const std::shared_ptr<QKHttpClient>& client,
               std::function<void(const std::shared_ptr<Reply>&)> completion) {
  sendAsync(client, [completion = std::move(completion)](const std::shared_ptr<HttpResponse>& reply) {
    if (completion) completion(Reply::responseWithHttpResponse(*reply));
  });
}
template <class Reply>
void sendTyped(const QKNewSeverApi& api,
               const QKRequestPath& path,
               const std::string& method,
               const Json& params,
               std::function<void(const std::shared_ptr<Reply>&)> completion) {
  sendTyped<Reply>(sessionClient(api, path, method, params), std::move(completion));
}
// The signed-in user of the request object's session.
std::optional<QKNewSeverApi::LoginRecord> currentLoginRecord(const QKNewSeverApi& api);

}  // namespace sessreq
