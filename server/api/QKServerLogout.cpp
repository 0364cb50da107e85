/*
 * Ends a session on its server and remembers it until a reply comes. tell() stores the session as
 * JSON under kPendingItem, sends the logout and clears the item on a reply; tellPending() reads
 * the item back and goes through tell() again. There is one slot, so telling of a second session
 * replaces a first that is still unheard.
 */
#include "server/api/QKServerLogout.h"

#include "app/framework/QKMEdition.h"
#include "foundation/values/QKFormEncoding.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKRequestSends.h"
#include "server/requests/QKSessionItems.h"
#include "transport/HttpResponse.h"
#include "transport/QKHttpClient.h"
#include "transport/QKSession.h"
#include "transport/QKShareCookie.h"

namespace {

Json recordOf(const QKServerLogout::Ended& ended) {
  Json record = {{"host", ended.host},         {"session", ended.sessionId},
                 {"account", ended.accountId}, {"user", ended.userId},
                 {"name", ended.userName}};
  // The key is left out when there is no csrf, so that pending() can tell none from an empty one.
  if (ended.csrf) record["csrf"] = *ended.csrf;
  return record;
}

// A missing key or a value that is not a string reads as "", which pending() refuses for the host
// and the session id but accepts for the rest.
std::string field(const Json& record, const char* key) {
  auto found = record.find(key);
  return found != record.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The logout of exactly that session: its id and "S" are written here, not
// read from the process's session, which may already be the next one's or
// none; nothing of it enters the shared cookies.
std::shared_ptr<QKHttpClient> logoutClient(const QKServerLogout::Ended& ended) {
  Json params = Json::object();
  if (!ended.accountId.empty()) params["account_id"] = ended.accountId;
  if (!ended.userId.empty()) params["uid"] = ended.userId;
  if (!ended.userName.empty()) params["user_slug"] = ended.userName;
  auto client = QKNewSeverApi::endpointClient(
      {.host = ended.host, .environment = QKNetWork::shardstance()->transportEnvironment()},
      "/user/logout", "POST", std::nullopt);
  if (!client || !client->request()) return nullptr;
  std::string body = QKHttpClient::HTTPBodyWithParametersVersionPublic(params);
  // In the private edition the pair is sent even without a csrf, then with an empty value.
  if (qkm_edition() == QKMEdition::VersionPrivate) qk_appendFormPair(body, "S", ended.csrf.value_or(""));
  client->setRequestPostBody(std::vector<uint8_t>(body.begin(), body.end()));
  client->request()->setValue(std::string(QKShareCookie::kSessionIdKey) + "=" + ended.sessionId,
                              "Cookie");
  return client;
}

void forgetIfKept(const QKServerLogout::Ended& ended) {
  const std::optional<QKServerLogout::Ended> kept = QKServerLogout::pending();
  // A reply can come after another tell() has filled the slot. If A's answer arrives when B's
  // session is kept, the ids differ and B's record stays; the host is compared too, since an id
  // belongs to its server.
  if (kept && kept->sessionId == ended.sessionId && kept->host == ended.host) {
    QKSessionItems::write(QKServerLogout::kPendingItem, std::nullopt);
  }
}

}  // namespace

std::optional<QKServerLogout::Ended> QKServerLogout::current(const QKSession& session) {
  const std::optional<std::string> host = session.serverHost();
  const std::optional<std::string> id = session.sessionId();
  if (!host || host->empty() || !id || id->empty()) return std::nullopt;
  Ended ended{.host = *host, .sessionId = *id, .csrf = session.csrfString()};
  if (auto record = session.loginRecord()) {
    ended.accountId = record->accountId;
    ended.userId = record->userId;
  }
  return ended;
}

void QKServerLogout::tell(const Ended& ended, Completion completion) {
  // Written before anything is sent, so that a process that ends while waiting still leaves the
  // record for tellPending().
  QKSessionItems::write(kPendingItem, recordOf(ended).dump());
  auto client = logoutClient(ended);
  if (!client) {
    // An address that makes no request never will: nothing to send again.
    forgetIfKept(ended);
    if (completion) completion(nullptr);
    return;
  }
  // The session is captured by copy: tellPending() passes a reference to its own local, which is
  // gone by the time a later reply comes.
  qk_sends::sendPlain(client, [ended, completion](const std::shared_ptr<HttpResponse>& reply) {
    // An error status still counts as heard, as only the presence of an HTTP response is tested;
    // without one the record stays for another try.
    const bool heard = reply && reply->httpURLResponse;
    if (heard) forgetIfKept(ended);
    if (completion) completion(heard ? reply : nullptr);
  });
}

std::optional<QKServerLogout::Ended> QKServerLogout::pending() {
  const std::optional<std::string> text = QKSessionItems::read(kPendingItem);
  if (!text) return std::nullopt;
  // With exceptions turned off, broken text parses to a discarded value, which the object test
  // below turns into none.
  const Json record = Json::parse(*text, nullptr, false);
  if (!record.is_object()) return std::nullopt;
  Ended ended{.host = field(record, "host"),
              .sessionId = field(record, "session"),
              .accountId = field(record, "account"),
              .userId = field(record, "user"),
              .userName = field(record, "name")};
  if (record.contains("csrf")) ended.csrf = field(record, "csrf");
  if (ended.host.empty() || ended.sessionId.empty()) return std::nullopt;
  return ended;
}

void QKServerLogout::tellPending() {
  if (auto ended = pending()) {
    tell(*ended, nullptr);
  } else if (QKSessionItems::read(kPendingItem)) {
    // A record that does not read names no session to end.
    QKSessionItems::write(kPendingItem, std::nullopt);
  }
}
