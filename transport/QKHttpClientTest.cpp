/*
 * Checks, without a network, what a client makes of its arguments and of a reply. The request
 * tests build clients and read the URL, headers and body straight back, since a request is formed
 * while the client is built. The reply tests skip sending: they wrap a status, body and content
 * type in an operation and hand it to the static mapper. The edition, the session and the shared
 * cookies are state outside the client, so each test sets what it depends on before it builds or
 * maps anything.
 */
#include "transport/QKHttpClient.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/net/NSHTTPURLResponse.h"
#include "platform/net/NSURLError.h"
#include "testing/Edition.h"
#include "testing/ProgrammingErrors.h"
#include "testing/server/SessionScope.h"
#include "testing/server/TransportEnvironment.h"
#include "transport/QKShareCookie.h"

namespace {

using platform::NSHTTPURLResponse;

// A session of these origins (its server, then its file host) and CSRF text,
// and an online, English transport for the clients made for it.
class TransportScope {
 public:
  TransportScope(std::vector<std::string> origins, std::optional<std::string> csrf) {
    QKSession& session = saved_.session();
    session.setServerHost(origins.size() > 0 ? std::optional(origins[0]) : std::nullopt);
    session.setFileHost(origins.size() > 1 ? std::optional(origins[1]) : std::nullopt);
    session.setCsrfString(std::move(csrf));
  }
  // The cookie store is reached through static calls and outlives the scope, so an id left in it
  // would turn up in the requests of a later test.
  ~TransportScope() { QKShareCookie::cleanShareCookies(); }
  const std::shared_ptr<QKSession>& session() const { return saved_.shared(); }
  // Online, English: what the clients made for the scope read.
  const std::shared_ptr<QKHttpClient::Environment>& environment() const { return environment_; }

 private:
  qktest::SessionScope saved_;
  std::shared_ptr<QKHttpClient::Environment> environment_ = qktest::TransportEnvironment::english();
};

std::string urlOf(const std::shared_ptr<QKHttpClient>& client) {
  return client->request() && client->request()->URL() ? client->request()->URL()->absoluteString()
                                                       : "<none>";
}

// Dereferences the request unchecked, so the client must have one. The body is copied by its
// length, not up to a zero byte.
std::string bodyOf(const std::shared_ptr<QKHttpClient>& client) {
  const auto& body = client->request()->HTTPBody();
  return std::string(body.begin(), body.end());
}

TEST(QKHttpClientTest, FormsTheURL) {
  qktest::EditionScope edition("VersionPublic");
  struct Case {
    int version;
    std::optional<std::string> path;
    std::optional<std::string> session;
    const char* url;
  } cases[] = {
      {2, "/a b", std::nullopt, "<none>"},  // the path as it stands: no URL
      {2, "/a b", "s", "https://h/v2/a%20b"},
      {2, "/a/b?c#d[]", "s", "https://h/v2/a/b%3Fc%23d%5B%5D"},
      {2, "/x", std::nullopt, "https://h/v2/x"},
      {0, "/x", std::nullopt, "https://h//x"},
      {2, std::nullopt, "s", "https://h"},
      {2, "/\xE4\xB8\xAD", "s", "https://h/v2/%E4%B8%AD"},
  };
  for (const auto& c : cases) {
    auto client = QKHttpClient::initWithHost("https://h", c.version, c.path, "POST", std::nullopt,
                                             c.session);
    EXPECT_EQ(urlOf(client), c.url) << c.path.value_or("(none)");
    EXPECT_EQ(client->sessionId(), c.session);
  }
  // No TransportScope is used here to clear the shared cookies at the end, so the test does it
  // itself.
  QKShareCookie::cleanShareCookies();
}

// The private edition adds the CSRF text as a last pair named S, and the public one leaves it out.
// The text "t&1" holds an ampersand to show that it is escaped: S=t%261. An equals sign inside a
// value stays as it is, so "a&b=c d%" becomes a%26b=c%20d%25. Brackets in a key are escaped in a
// query (ids%5B%5D) but stay literal in a body (ids[]).
TEST(QKHttpClientTest, FormsQueriesAndBodiesPerEdition) {
  TransportScope scope({"https://h"}, "t&1");
  struct Case {
    const char* edition;
    const char* method;
    // Null for no parameters, an object, or an array of one-pair objects. The array keeps the
    // caller's order and may repeat a key, as in the row that sends 2 before 1. In the private
    // edition an object's number and list are dropped: of a, n and l only a=1 is left.
    Json params;
    const char* url;
    const char* body;
  } cases[] = {
      {"VersionPrivate", "GET", Json(), "https://h/v2/p?S=t%261", ""},
      {"VersionPrivate", "POST", Json{{"a", "1"}, {"n", 3}, {"l", Json::array({"x"})}},
       "https://h/v2/p", "a=1&S=t%261"},
      {"VersionPrivate", "POST",
       Json::array({Json{{"ids[]", "2"}}, Json{{"ids[]", "1"}}}), "https://h/v2/p",
       "ids[]=2&ids[]=1&S=t%261"},
      {"VersionPrivate", "GET", Json::array({Json{{"ids[]", "2"}}}),
       "https://h/v2/p?ids%5B%5D=2&S=t%261", ""},
      {"VersionPublic", "GET", Json(), "https://h/v2/p", ""},
      {"VersionPublic", "POST", Json{{"ids[]", Json::array({"1", "2"})}}, "https://h/v2/p",
       "ids[]=1&ids[]=2"},
      {"VersionPublic", "POST", Json{{"v", "a&b=c d%"}}, "https://h/v2/p", "v=a%26b=c%20d%25"},
      {"VersionPublic", "GET", Json{{"q", "\xC3\xA9#+"}}, "https://h/v2/p?q=%C3%A9%23%2B", ""},
  };
  for (const auto& c : cases) {
    // Must be in force before the client is built, because the pairs are written into the request
    // at that moment.
    qktest::EditionScope edition(c.edition);
    auto client = QKHttpClient::initWithHost("https://h", 2, "/p", c.method, c.params, "s",
                                             scope.session(), scope.environment());
    SCOPED_TRACE(std::string(c.edition) + " " + c.method + " " + c.params.dump());
    EXPECT_EQ(urlOf(client), c.url);
    EXPECT_EQ(bodyOf(client), c.body);
    EXPECT_EQ(client->request()->HTTPMethod(), c.method);
    // The method is wrapped in a string since comparing two char pointers would compare addresses.
    // A GET has no body and so no content type.
    EXPECT_EQ(client->request()->valueForHTTPHeaderField("Content-Type"),
              std::string(c.method) == "GET"
                  ? std::nullopt
                  : std::optional<std::string>("application/x-www-form-urlencoded"));
    EXPECT_EQ(client->timeoutInterval(), 30);
  }
}

TEST(QKHttpClientTest, CredentialsGoOnlyToTheSessionsOrigins) {
  TransportScope scope({"https://h", "https://files.h:8443"}, std::nullopt);
  struct Case {
    const char* url;
    bool credentials;
  } cases[] = {
      {"https://h/v2/p", true},
      {"https://h:443/v2/p", true},
      {"https://files.h:8443/put", true},
      {"http://h/v2/p", false},
      {"https://h:8443/v2/p", false},
      {"https://files.h/put", false},
      {"https://h.evil.example/v2/p", false},
      {"https://collector.example/beacon", false},
  };
  for (const auto& c : cases) {
    auto client =
        QKHttpClient::initWithUrl(c.url, "GET", "s1", scope.session(), scope.environment());
    auto cookie = client->request()->valueForHTTPHeaderField("Cookie").value_or("");
    EXPECT_EQ(cookie.find("X-VANTOR-SESS-ID=s1") != std::string::npos, c.credentials) << c.url;
    EXPECT_NE(cookie.find("language=en"), std::string::npos) << c.url;
  }
  // A request built without a session id still carries the stored one home.
  auto later = QKHttpClient::initWithHost("https://h", 2, "/p", "GET", std::nullopt, std::nullopt,
                                          scope.session(), scope.environment());
  // The loop's clients are the only ones given s1, so this step relies on the loop having run. The
  // exact text also fixes the order, session before language, with no space after the semicolon.
  EXPECT_EQ(later->request()->valueForHTTPHeaderField("Cookie"), "X-VANTOR-SESS-ID=s1;language=en");
  // One of no session is not trusted with it, whatever its host.
  auto outside = QKHttpClient::initWithHost("https://h", 2, "/p", "GET", std::nullopt, std::nullopt,
                                            nullptr, scope.environment());
  EXPECT_EQ(outside->request()->valueForHTTPHeaderField("Cookie"), "language=en");
  // The accessor reports the id given at building, not the stored one that the cookie carried.
  EXPECT_FALSE(later->sessionId());
  EXPECT_NE(later->request()->valueForHTTPHeaderField("User-Agent")->find("QKClientIOS_"),
            std::string::npos);
}

TEST(QKHttpClientTest, AdjustsTheRequest) {
  auto client = QKHttpClient::initWithUrl("https://h/f", "GET", std::nullopt);
  // The arguments are an offset and a length, and the header's end is inclusive: 100 + 50 - 1 =
  // 149. Both headers get the same text.
  client->setRequestHeadersWithfileOffset(100, 50);
  EXPECT_EQ(client->request()->valueForHTTPHeaderField("Range"), "bytes=100-149");
  EXPECT_EQ(client->request()->valueForHTTPHeaderField("x-vantorws-range"), "bytes=100-149");
  client->setRequestPostBody({'a', 'b', 'c'});
  EXPECT_EQ(client->request()->valueForHTTPHeaderField("Content-Length"), "3");
  client->setTimeoutInterval(6);
  EXPECT_EQ(client->timeoutInterval(), 6);
  // A fresh client still starts at 30, so the 6 set above belongs to that one client.
  EXPECT_EQ(QKHttpClient().timeoutInterval(), 30);
  // With true as the last argument a whole address is escaped: the space becomes %20 and the lone
  // % becomes %25, while ? and = keep their roles as delimiters.
  auto encoded = QKHttpClient::initWithURLString("https://h/a b?x=%", "GET", true);
  EXPECT_EQ(urlOf(encoded), "https://h/a%20b?x=%25");
  QKShareCookie::cleanShareCookies();
}

// The reply mapping --------------------------------------------------------------------

QKHttpOperation finished(long status,
                         std::string body,
                         std::optional<std::string> contentType = "application/json",
                         QKHttpClient::ReplyKind kind = QKHttpClient::ReplyKind::JSON) {
  // With no content type given, the reply has no such header at all, which differs from an empty
  // one.
  std::vector<platform::HTTPHeaderFields::Field> fields;
  if (contentType) fields.emplace_back("Content-Type", *contentType);
  auto response = std::make_shared<NSHTTPURLResponse>(
      platform::NSURL::URLWithString("https://h/v2/p"), status, fields);
  return QKHttpClient::operationWith(nullptr, std::vector<uint8_t>(body.begin(), body.end()),
                                     response, std::nullopt, kind);
}

constexpr auto kFileKind = QKHttpClient::ReplyKind::File;

// Records, in order, the names posted during its lifetime. The blocks hold a pointer to this
// object, so it must stay where it was built, and the destructor has to remove them before the
// vector is gone.
struct Notifications {
  Notifications() {
    for (const char* name : {QKHttpClient::kInvalidSessionNotification,
                             QKHttpClient::kOfflineInvalidSessionNotification}) {
      platform::NSNotificationCenter::defaultCenter().addObserver(
          this, name, [this, name](const platform::NSNotification&) { seen.push_back(name); });
    }
  }
  ~Notifications() { platform::NSNotificationCenter::defaultCenter().removeObserver(this); }
  std::vector<std::string> seen;
};

// An invalid session is handled by edition and login state. The private edition posts its own
// notification and leaves the state alone. The public one goes from 1 or 3 to 4 and posts the
// offline notification, but in state 2 it posts nothing and stays at 2.
TEST(QKHttpClientTest, MapsRepliesPerEdition) {
  qktest::SessionScope scope;
  QKSession& session = scope.session();

  const std::string invalid = R"({"type":"error","code":"Invalid session","message":"x"})";
  struct Case {
    const char* edition;
    long state;
    QKHttpOperation operation;
    // Nullopt means that no error info is expected at all. A numeric code arrives as text: 500
    // becomes "500".
    std::optional<std::string> code;
    // Nullopt and "" differ: the public rows with state 1 or 2 lose the server's "x", while a
    // reply that had no message yields an empty one.
    std::optional<std::string> message;
    std::vector<std::string> notifications;
    long stateAfter;
  } cases[] = {
      {"VersionPrivate", 1, finished(401, invalid), "Invalid session", "x",
       {QKHttpClient::kInvalidSessionNotification}, 1},
      {"VersionPublic", 1, finished(401, invalid), "Invalid session", std::nullopt,
       {QKHttpClient::kOfflineInvalidSessionNotification}, 4},
      {"VersionPublic", 3, finished(401, invalid), "Invalid session", "x",
       {QKHttpClient::kOfflineInvalidSessionNotification}, 4},
      {"VersionPublic", 2, finished(401, invalid), "Invalid session", std::nullopt, {}, 2},
      {"VersionPrivate", 0, finished(200, ""), "1001", "Original Server Error", {}, 0},
      // A reply that is not JSON is no answer in either edition, whatever its
      // status: a captive portal's sign-in page is not an empty folder.
      {"VersionPublic", 0, finished(200, ""), "1001", "Original Server Error", {}, 0},
      {"VersionPublic", 0, finished(200, "<html>sign in</html>", "text/html"), "1001",
       "Original Server Error", {}, 0},
      {"VersionPrivate", 0, finished(200, "<html>sign in</html>", "text/html"), "1001",
       "Original Server Error", {}, 0},
      {"VersionPrivate", 0, finished(500, "<html>oops</html>", "text/html"), "1001",
       "Original Server Error", {}, 0},
      {"VersionPublic", 0, finished(500, "<html>oops</html>", "text/html"), "1001",
       "Original Server Error", {}, 0},
      {"VersionPrivate", 0, finished(500, R"({"type":"ok"})"), std::nullopt, std::nullopt, {}, 0},
      {"VersionPrivate", 0, finished(403, R"({"type":"error","code":500})"), "500", "", {}, 0},
      // The bytes of a file endpoint are its answer in both editions.
      {"VersionPrivate", 0, finished(206, "\x01\x02raw", "application/octet-stream", kFileKind),
       std::nullopt, std::nullopt, {}, 0},
      {"VersionPublic", 0, finished(200, "\x01\x02raw", "application/octet-stream", kFileKind),
       std::nullopt, std::nullopt, {}, 0},
      // To an endpoint they are no answer.
      {"VersionPublic", 0, finished(200, "\x01\x02raw", "application/octet-stream"), "1001",
       "Original Server Error", {}, 0},
  };
  for (auto& c : cases) {
    qktest::EditionScope edition(c.edition);
    // The operations were made along with the table; edition and state count only when the mapper
    // runs, so both are set before it.
    session.setLoginState(c.state);
    // Made anew for each row, and after the state is set, so it holds only what the mapping posts.
    Notifications notifications;
    auto response = QKHttpClient::httpResponseWithOperation(c.operation, &session);
    SCOPED_TRACE(std::string(c.edition) + " " + *response->status_code + " " +
                 response->response.value_or(""));
    if (c.code) {
      ASSERT_TRUE(response->errorInfo);
      EXPECT_EQ(response->errorInfo->code, c.code);
      EXPECT_EQ(response->errorInfo->message, c.message);
    } else {
      EXPECT_FALSE(response->errorInfo);
    }
    EXPECT_EQ(notifications.seen, c.notifications);
    EXPECT_EQ(session.loginState(), c.stateAfter);
    const long status = c.operation.response->statusCode();
    // The bytes are kept by status alone: an empty 200 still has its (empty) data although it maps
    // to error 1001, and a 401 has none.
    EXPECT_EQ(response->responseData.has_value(), status == 200 || status == 206);
  }
  auto server = QKHttpClient::httpResponseWithOperation(finished(400, R"({"type":"error","code":"c"})"));
  EXPECT_EQ(server->errorInfo->requestId, "");
  EXPECT_EQ(server->status_code, "400");

  // Only the error is filled in, as when no reply came. The code is the NSURLError number as text,
  // and there is no status to report.
  QKHttpOperation timedOut;
  timedOut.error = platform::NSURLError(platform::NSURLErrorTimedOut);
  auto failure = QKHttpClient::httpResponseWithOperation(timedOut);
  EXPECT_EQ(failure->errorInfo->type, "networkeError");
  EXPECT_EQ(failure->errorInfo->code, "-1001");
  EXPECT_FALSE(failure->status_code);
}

TEST(QKHttpClientTest, ACallFromAnotherThreadThanTheBuildersIsReportedInDebugBuilds) {
#ifdef NDEBUG
  // Skipping returns from the test, so nothing below runs when NDEBUG is defined.
  GTEST_SKIP() << "the check is a debug build's";
#endif
  struct Case {
    // Forms the start of the expected message, so it has to match the method's full name exactly.
    const char* entry;
    void (*call)(QKHttpClient&);
  };
  const Case cases[] = {
      {"QKHttpClient::setRequestMethod", [](QKHttpClient& c) { c.setRequestMethod("POST"); }},
      {"QKHttpClient::setRequestPostBody", [](QKHttpClient& c) { c.setRequestPostBody({1}); }},
      {"QKHttpClient::setCookieWithSession", [](QKHttpClient& c) { c.setCookieWithSession("s"); }},
      {"QKHttpClient::cancel", [](QKHttpClient& c) { c.cancel(); }},
      // No URL: it ends without a send.
      {"QKHttpClient::sendSyncRequest", [](QKHttpClient& c) { (void)c.sendSyncRequest(); }},
  };
  TransportScope scope({}, std::nullopt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // Built here, so bound here.
    auto client = QKHttpClient::initWithUrl("not a url", "GET", std::nullopt);
    qktest::ProgrammingErrors errors;
    // Joined before the messages are read, so the call has ended and the two threads do not touch
    // the client at once. Expecting a list of exactly one message also shows that a call reports
    // once.
    std::thread([&] { c.call(*client); }).join();
    EXPECT_EQ(errors.messages(),
              (std::vector<std::string>{std::string(c.entry) + " called from a second thread"}));
  }
}

// The server sends extra_info as JSON text inside a JSON string. The public edition parses it, and
// gets nothing from text that is not JSON; the private edition leaves it unread.
TEST(QKHttpClientTest, ErrorInfoReadsTheServersError) {
  {
    qktest::EditionScope edition("VersionPublic");
    auto error = ErrorInfo::initWithAttributes(
        Json{{"type", "error"}, {"code", "c"}, {"extra_info", R"({"a":1})"}});
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ(error->extraInfo, (Json{{"a", 1}}));
    EXPECT_FALSE(ErrorInfo::initWithAttributes(Json{{"extra_info", "no json"}})->extraInfo);
  }
  {
    qktest::EditionScope edition("VersionPrivate");
    EXPECT_FALSE(ErrorInfo::initWithAttributes(Json{{"extra_info", R"({"a":1})"}})->extraInfo);
  }
  EXPECT_EQ(ErrorInfo::errorInfoWithType("ErrorInfo", "1", "m")->description(),
            "errorInfo : type = ErrorInfo,code = 1, message = m");
  auto offline = HttpResponse::responseWithNotReachable();
  EXPECT_EQ(offline->errorInfo->code, "1006");
  EXPECT_EQ(offline->errorInfo->type, "error");
  EXPECT_FALSE(offline->status_code);
}

}  // namespace
