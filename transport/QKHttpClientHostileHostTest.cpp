/*
 * Sends real requests through QKHttpClient to servers that redirect, mislabel, oversize or slow
 * down their replies, then checks both sides: the HttpResponse the caller gets and the requests
 * the servers recorded. The parameterised fixture prepares state shared by the whole process (the
 * cookies, the trusted certificates, the session's hosts and CSRF text) before a test and clears
 * the cookies and certificates after it. Most tests are tables: a row is one exchange, and the
 * recorded requests are cleared where a row counts them. Completions arrive on the main queue, so
 * a test has to pump that queue to see an asynchronous reply. The log tests at the end use no
 * fixture and clean up the cookies themselves.
 */
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "platform/net/NSHTTPURLResponse.h"
#include "platform/net/NSURLError.h"
#include "platform/net/NSURLSession.h"
#include "testing/Edition.h"
#include "testing/HostileHTTPServer.h"
#include "testing/RunLoop.h"
#include "testing/server/SessionScope.h"
#include "testing/server/TransportEnvironment.h"
#include "transport/QKHttpClient.h"
#include "transport/QKShareCookie.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// ErrorInfo carries its code as text, so a platform error number has to become decimal text before
// the two can be compared.
std::string code(long platformCode) {
  return std::to_string(platformCode);
}

// The transport against hosts that answer as broken and hostile ones do:
// home is the session's origin, other a second origin, secure an https
// host. Each test runs in both editions.
class QKHttpClientHostileHostTest : public testing::TestWithParam<const char*> {
 protected:
  // The hosts start first because their addresses and certificate file are read just below. A
  // failed ASSERT here makes gtest skip the test body, while TearDown still runs.
  void SetUp() override {
    ASSERT_TRUE(hosts.start());
    platform::NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(
        hosts.certificateFile());
    // With no file host set, home is the one origin the session names, so credentials sent to
    // other or secure count as a leak. "csrf-1" is the marker the tests later search for in what
    // the servers received.
    savedSession_.session().setServerHost(hosts.home().baseURL());
    savedSession_.session().setFileHost(std::nullopt);
    savedSession_.session().setCsrfString("csrf-1");
    QKShareCookie::cleanShareCookies();
  }

  // Cookies and the extra trusted certificates are static state that outlives the fixture; left in
  // place, they would carry over into whichever test runs next in the process.
  void TearDown() override {
    QKShareCookie::cleanShareCookies();
    platform::NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(std::nullopt);
  }

  // The parameter is a C string; turning it into std::string compares the text, where a plain ==
  // would compare pointers.
  bool isPrivate() const { return std::string(GetParam()) == "VersionPrivate"; }

  // The client's own form of the parameters, CSRF text included.
  static std::vector<uint8_t> form(const QKHttpClient& client, const Json& params) {
    // The request's own URL is passed as the target because the CSRF text depends on it: in the
    // private edition a client aimed at home gets "S=csrf-1", one aimed at another origin gets "S"
    // empty. The client must therefore exist before its body can be formed.
    const std::string body = client.HTTPBodyWithParameters(
        params, client.request() ? client.request()->URL()->absoluteString() : std::string());
    return {body.begin(), body.end()};
  }

  // Must run on the main thread, since the completion is delivered by the queue pumped here. A
  // wait that runs out is recorded as a non-fatal failure (ASSERT cannot be used in a function
  // that returns a value), and an empty response is handed back so that callers can dereference
  // the result.
  static std::shared_ptr<HttpResponse> send(const std::shared_ptr<QKHttpClient>& client) {
    std::shared_ptr<HttpResponse> response;
    client->sendRequestWithCompletion(
        [&](const std::shared_ptr<HttpResponse>& r) { response = r; });
    EXPECT_TRUE(qktest::pumpUntil([&] { return response != nullptr; }));
    return response ? response : std::make_shared<HttpResponse>();
  }

  // Built and sent on a background thread: a client belongs to one thread.
  std::shared_ptr<HttpResponse> sendSync(const std::string& url) const {
    std::shared_ptr<HttpResponse> response;
    std::thread background([&] {
      response = QKHttpClient::initWithUrl(url, "GET", std::nullopt, signedIn(), environment_)
                     ->sendSyncRequest();
    });
    // The join keeps the captured locals alive until the thread is done and makes its write to
    // response visible here. The main thread is blocked meanwhile, so neither the synchronous send
    // nor the host's answer may depend on the main queue.
    background.join();
    return response;
  }

  // A missing cookie reads as "(none)", which keeps it distinct from a cookie stored with an empty
  // value.
  static std::string cookie(const char* name) {
    const Json cookies = QKShareCookie::shareCookies();
    return cookies.contains(name) ? cookies[name].get<std::string>() : "(none)";
  }

  // The session every client of the test is sent in.
  const std::shared_ptr<QKSession>& signedIn() const { return savedSession_.shared(); }

  qktest::HostileHosts hosts;
  // Takes the same parameter isPrivate reads, so what a test expects and the edition the client
  // runs in agree.
  qktest::EditionScope edition_{GetParam()};
  // What the clients the tests make read of the device.
  const std::shared_ptr<QKHttpClient::Environment> environment_ =
      qktest::TransportEnvironment::english();

 private:
  qktest::SessionScope savedSession_;
};

TEST_P(QKHttpClientHostileHostTest, TheSessionsCookiesComeOnlyFromItsOrigins) {
  // Home plants a known session id first. The cases below then look for a changed value, which
  // shows an overwrite that an empty jar could not.
  send(QKHttpClient::initWithUrl(hosts.home().url("/cookie?name=X-VANTOR-SESS-ID&value=s-home"),
                                 "GET", std::nullopt, signedIn(), environment_));
  ASSERT_EQ(cookie("X-VANTOR-SESS-ID"), "s-home");

  const std::string setSession = "/cookie?name=X-VANTOR-SESS-ID&value=fixed";
  const std::string setSecondFactor = "/cookie?name=X-VANTOR-TFA-ID&value=fixed";
  // The redirect row starts at home and ends at other, so it is the origin of the final reply that
  // has to decide, not the URL the client was made with. The last row repeats the first through
  // the blocking send, which must apply the same rule.
  struct Case {
    const char* name;
    std::string url;
    bool synchronous;
  } cases[] = {
      {"a second origin sets the session", hosts.other().url(setSession), false},
      {"a second origin sets the second factor", hosts.other().url(setSecondFactor), false},
      {"a redirect leads to a host that sets it",
       hosts.home().redirectURL(302, hosts.other().url(setSession)), false},
      {"an https host on another port sets it", hosts.secure().url(setSession), false},
      {"a synchronous send to a second origin", hosts.other().url(setSession), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto response =
        c.synchronous
            ? sendSync(c.url)
            : send(QKHttpClient::initWithUrl(c.url, "GET", std::nullopt, signedIn(), environment_));
    // The exchange itself succeeds; just the cookie is refused. The streamed description is
    // evaluated only when the check fails, which is when errorInfo is non-null, so this form does
    // not dereference null on success. The same form is used throughout.
    EXPECT_FALSE(response->errorInfo) << response->errorInfo->description();
    EXPECT_EQ(cookie("X-VANTOR-SESS-ID"), "s-home");
    EXPECT_EQ(cookie("X-VANTOR-TFA-ID"), "(none)");
  }

  // The session's own host still sets both.
  send(QKHttpClient::initWithUrl(hosts.home().url(setSecondFactor), "GET", std::nullopt, signedIn(),
                                 environment_));
  // The counterpart of the "(none)" checks: the same path served by home does set the cookie, so
  // its absence above comes from the origin and not from the endpoint.
  EXPECT_EQ(cookie("X-VANTOR-TFA-ID"), "fixed");
}

// A request the session's client makes to a second origin (an address a
// reply named) carries neither the CSRF text nor the session's id or
// cookie; the same request at home carries them.
TEST_P(QKHttpClientHostileHostTest, ASecondOriginGetsNoSessionSecret) {
  // The id is put in the shared cookies and also passed to the client below, so it could reach a
  // second origin by either way.
  QKShareCookie::addShareCookieWithValue("s1", QKShareCookie::kSessionIdKey);
  struct Case {
    qktest::HostileHTTPServer* target;
    const char* method;
    bool session;
  } cases[] = {
      {&hosts.other(), "GET", false}, {&hosts.other(), "POST", false},
      {&hosts.home(), "GET", true},   {&hosts.home(), "POST", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.target->baseURL());
    hosts.clearRequests();
    // Version 0 and no path leave the host text as the whole URL, here the full /echo address. The
    // parameter a=1 travels in the query for GET and in the form body for POST.
    auto client = QKHttpClient::initWithHost(c.target->url("/echo"), 0, std::nullopt, c.method,
                                             Json{{"a", "1"}}, "s1", signedIn(), environment_);
    (void)send(client);
    auto seen = c.target->requestsTo("/echo");
    ASSERT_EQ(seen.size(), 1u);
    // Body and parameters are joined into one text so that a single search covers both methods,
    // wherever the CSRF text was placed.
    std::string sent = seen[0].body;
    for (const auto& [name, value] : seen[0].params) sent += " " + name + "=" + value;
    const std::string cookie = seen[0].header("Cookie").value_or("");
    // The CSRF text is expected in one combination, home in the private edition: the public form
    // has no "S" at all, and a second origin in the private edition gets "S" without its value.
    EXPECT_EQ(sent.find("csrf-1") != std::string::npos, c.session && isPrivate()) << sent;
    EXPECT_EQ(cookie.find("s1") != std::string::npos, c.session) << cookie;
    // Fails just when a second origin receives the header; for home, either presence or absence is
    // accepted.
    EXPECT_FALSE(seen[0].header("X-VANTOR-SESS-ID").has_value() && !c.session);
  }
}

TEST_P(QKHttpClientHostileHostTest, RedirectsNeverTakeTheSessionOrTheBodyElsewhere) {
  const Json login = {{"user_slug", "demo"}, {"password", "secret"}};
  // What the redirect's target should record. By HTTP, 307 and 308 repeat the method and body, so
  // across origins they must fail rather than hand the login over. A 303 turns the POST into a GET
  // without a body, which may go on as long as the session's cookie stays behind. Rows with an
  // error leave the loop before this value is read.
  enum Seen { Nothing, Everything, ABareGET };
  struct Case {
    const char* name;
    std::string url;
    const char* method;
    qktest::HostileHTTPServer* target;
    std::optional<std::string> error;
    Seen seen;
  } cases[] = {
      {"a 307 of a login to another origin",
       hosts.home().redirectURL(307, hosts.other().url("/echo")), "POST", &hosts.other(),
       code(platform::NSURLErrorRequestBodyStreamExhausted), Nothing},
      {"a 308 of a login to another origin",
       hosts.home().redirectURL(308, hosts.other().url("/echo")), "POST", &hosts.other(),
       code(platform::NSURLErrorRequestBodyStreamExhausted), Nothing},
      {"a 307 of a login from https to http",
       hosts.secure().redirectURL(307, hosts.home().url("/echo")), "POST", &hosts.home(),
       code(platform::NSURLErrorAppTransportSecurityRequiresSecureConnection), Nothing},
      {"a GET from https to http", hosts.secure().redirectURL(302, hosts.home().url("/echo")),
       "GET", &hosts.home(), code(platform::NSURLErrorAppTransportSecurityRequiresSecureConnection),
       Nothing},
      {"a 303 to another origin", hosts.home().redirectURL(303, hosts.other().url("/echo")), "POST",
       &hosts.other(), std::nullopt, ABareGET},
      {"a 307 at home", hosts.home().redirectURL(307, hosts.home().url("/echo")), "POST",
       &hosts.home(), std::nullopt, Everything},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Several rows share home's /echo as target, so earlier requests would spoil both the empty
    // and the exactly-one checks.
    hosts.clearRequests();
    auto client = QKHttpClient::initWithUrl(c.url, c.method, "s1", signedIn(), environment_);
    if (std::string(c.method) == "POST") client->setRequestPostBody(form(*client, login));
    auto response = send(client);
    auto seen = c.target->requestsTo("/echo");
    if (c.error) {
      ASSERT_TRUE(response->errorInfo);
      EXPECT_EQ(response->errorInfo->type, "networkeError");
      EXPECT_EQ(response->errorInfo->code, c.error);
      EXPECT_FALSE(response->errorInfo->message.value_or("").empty());
      // An error reported to the caller is not enough: the target must not have been contacted,
      // since by then the password could already have been sent.
      EXPECT_TRUE(seen.empty());
      continue;
    }
    EXPECT_FALSE(response->errorInfo) << response->errorInfo->description();
    ASSERT_EQ(seen.size(), 1u);
    const std::string cookieSeen = seen[0].header("Cookie").value_or("");
    if (c.seen == Everything) {
      EXPECT_EQ(seen[0].method, "POST");
      EXPECT_NE(seen[0].body.find("password=secret"), std::string::npos);
      // "S" goes last in the private form, so the body must end with it; the public form has none,
      // and there the check demands that this ending is absent.
      EXPECT_EQ(seen[0].body.ends_with("&S=csrf-1"), isPrivate()) << seen[0].body;
      EXPECT_NE(cookieSeen.find("X-VANTOR-SESS-ID=s1"), std::string::npos);
    } else {
      EXPECT_EQ(seen[0].method, "GET");
      EXPECT_EQ(seen[0].body, "");
      EXPECT_EQ(cookieSeen.find("X-VANTOR-SESS-ID"), std::string::npos) << cookieSeen;
    }
  }

  // The stand-alone POST carries the session as a header of its own.
  struct HeaderCase {
    const char* name;
    std::string url;
    qktest::HostileHTTPServer* target;
    bool fails;
    bool headerSeen;
  } headerCases[] = {
      {"a 303 to another origin", hosts.home().redirectURL(303, hosts.other().url("/echo")),
       &hosts.other(), false, false},
      {"a 307 to another origin", hosts.home().redirectURL(307, hosts.other().url("/echo")),
       &hosts.other(), true, false},
      {"a 307 at home", hosts.home().redirectURL(307, hosts.home().url("/echo")), &hosts.home(),
       false, true},
  };
  for (const auto& c : headerCases) {
    SCOPED_TRACE(std::string("stand-alone POST: ") + c.name);
    hosts.clearRequests();
    std::optional<long> failed;
    bool succeeded = false;
    QKHttpClient::postRequestWithUrl(
        c.url, "s1", {'a', '=', '1'}, nullptr,
        [&](const QKHttpOperation&, const std::vector<uint8_t>&) { succeeded = true; },
        [&](const QKHttpOperation&, const platform::Error& error) { failed = error.code; });
    // Waiting for either block lets an unexpected outcome end the wait at once and fail on the
    // code check below, where 0 stands for no failure.
    ASSERT_TRUE(qktest::pumpUntil([&] { return succeeded || failed; }));
    EXPECT_EQ(failed.value_or(0),
              c.fails ? long{platform::NSURLErrorRequestBodyStreamExhausted} : 0L);
    auto seen = c.target->requestsTo("/echo");
    if (c.fails) {
      EXPECT_TRUE(seen.empty());
      continue;
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].header("X-VANTOR-SESS-ID").has_value(), c.headerSeen);
  }
}

TEST_P(QKHttpClientHostileHostTest, AReplyTooLargeToParseEndsWithAClearError) {
  // Whatever an endpoint's reply calls itself, it is held to the cap.
  for (const char* type : {"", "&type=application/octet-stream", "&type="}) {
    // The first value adds no type parameter and the last one an empty type; neither may lift an
    // endpoint's reply out of the cap. The size asked for is one byte over it: 134,217,728 + 1 =
    // 134,217,729.
    SCOPED_TRACE(type);
    auto client = QKHttpClient::initWithUrl(
        hosts.home().url(
            "/oversized?declared=" + std::to_string(QKHttpClient::kMaximumReplyLength + 1) + type),
        "GET", std::nullopt, signedIn(), environment_);
    auto response = send(client);
    ASSERT_TRUE(response->errorInfo);
    EXPECT_EQ(response->errorInfo->type, "networkeError");
    EXPECT_EQ(response->errorInfo->code, code(platform::NSURLErrorDataLengthExceedsMaximum));
    EXPECT_FALSE(response->errorInfo->message.value_or("").empty());
    EXPECT_FALSE(response->response);
  }

  // Only a file endpoint's bytes go beyond it, to a cap of their own.
  using Kind = QKHttpClient::ReplyKind;
  constexpr int64_t kAnswer = QKHttpClient::kMaximumReplyLength;
  constexpr int64_t kFile = QKHttpClient::kMaximumFileReplyLength;
  // The larger limit needs three things at once: a file endpoint, a status of 200 or 206, and a
  // type that is neither text nor JSON, where a missing type counts as neither. So a 404 of
  // application/octet-stream to a file endpoint stays at 134,217,728 bytes, while a 206 of
  // image/png gets 268,435,456.
  struct Case {
    long status;
    std::optional<std::string> type;
    Kind kind;
    int64_t limit;
  } cases[] = {
      {200, "application/json", Kind::JSON, kAnswer},
      {200, "application/octet-stream", Kind::JSON, kAnswer},
      {200, std::nullopt, Kind::JSON, kAnswer},
      {200, "application/json", Kind::File, kAnswer},
      {200, "text/html; charset=utf-8", Kind::File, kAnswer},
      {500, "application/json", Kind::File, kAnswer},
      {404, "application/octet-stream", Kind::File, kAnswer},
      {200, "application/octet-stream", Kind::File, kFile},
      {206, "image/png", Kind::File, kFile},
      {200, std::nullopt, Kind::File, kFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.type.value_or("(no type)") +
                 (c.kind == Kind::File ? " file" : " answer"));
    std::vector<platform::HTTPHeaderFields::Field> fields;
    // A row without a type gets no Content-Type field at all, which is a different case from an
    // empty one.
    if (c.type) fields.emplace_back("Content-Type", *c.type);
    platform::NSHTTPURLResponse reply(platform::NSURL::URLWithString("https://h/f"), c.status,
                                      fields);
    EXPECT_EQ(QKHttpClient::maximumReplyLength(reply, c.kind), c.limit);
  }
}

TEST_P(QKHttpClientHostileHostTest, AReplyThatIsNotJSONIsAnErrorInBothEditions) {
  // The byte rows give std::string an explicit length of 3, because a plain literal starting with
  // a zero byte would become an empty text. The two octet-stream rows send the same reply and
  // differ in kind alone: an endpoint's is "1001", a file endpoint's is a success.
  struct Case {
    const char* name;
    std::string path;
    std::optional<std::string> code;
    // What the response keeps: its text, and its bytes (200 and 206 only).
    std::string textHas;
    bool keepsData;
    // The default lets rows leave the last field out; just the file endpoint's row names a kind.
    QKHttpClient::ReplyKind kind = QKHttpClient::ReplyKind::JSON;
  } cases[] = {
      {"a captive portal's page", "/portal", "1001", "<html>", true},
      {"a proxy's error page", "/portal?status=502", "1001", "<html>", false},
      {"an empty JSON reply", "/text?hex=", "1001", "", true},
      {"a file's bytes to an endpoint", "/text?type=application/octet-stream&hex=000102", "1001",
       std::string("\0\1\2", 3), true},
      {"untyped bytes to an endpoint", "/text?type=&hex=000102", "1001",
       std::string("\0\1\2", 3), true},
      {"a file's bytes to a file endpoint", "/text?type=application/octet-stream&hex=000102",
       std::nullopt, std::string("\0\1\2", 3), true, QKHttpClient::ReplyKind::File},
      {"JSON", "/json", std::nullopt, "\"ok\"", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto client = QKHttpClient::initWithUrl(hosts.home().url(c.path), "GET", std::nullopt,
                                            signedIn(), environment_);
    client->setReplyKind(c.kind);
    auto response = send(client);
    if (c.code) {
      ASSERT_TRUE(response->errorInfo);
      // "error" and not "networkeError": the exchange went through and the reply was the problem.
      // That holds for the 502 page too, which ends as "1001" and not as a transport failure.
      EXPECT_EQ(response->errorInfo->type, "error");
      EXPECT_EQ(response->errorInfo->code, c.code);
      EXPECT_EQ(response->errorInfo->message, "Original Server Error");
    } else {
      EXPECT_FALSE(response->errorInfo) << response->errorInfo->description();
    }
    EXPECT_NE(response->response.value_or("(none)").find(c.textHas), std::string::npos);
    EXPECT_EQ(response->responseData.has_value(), c.keepsData);
  }

  // The pair of blocks: the portal's page reaches the failure block.
  std::shared_ptr<ErrorInfo> failure;
  bool succeeded = false;
  QKHttpClient::initWithUrl(hosts.home().url("/portal"), "GET", std::nullopt, signedIn(),
                            environment_)
      ->sendRequestofSuccess([&](const std::shared_ptr<HttpResponse>&) { succeeded = true; },
                             [&](const std::shared_ptr<ErrorInfo>& error) { failure = error; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return succeeded || failure; }));
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code, "1001");
}

TEST_P(QKHttpClientHostileHostTest, AnEndpointsJSONIsReadWhateverItsContentType) {
  // {"type":"ok","n":1}
  const std::string hex = "7b2274797065223a226f6b222c226e223a317d";
  for (const char* type : {"application/octet-stream", "application/javascript", "", "text/html",
                           "image/png", "application/json"}) {
    SCOPED_TRACE(std::string("type ") + type);
    const std::string url = hosts.home().url("/text?type=" + std::string(type) + "&hex=" + hex);
    // Both sends finish while the list is being built, before the first pass of the loop, so the
    // asynchronous and the blocking path are checked against the same URL and the same
    // expectations.
    for (auto response :
         {send(QKHttpClient::initWithUrl(url, "GET", std::nullopt, signedIn(), environment_)),
          sendSync(url)}) {
      EXPECT_FALSE(response->errorInfo) << response->errorInfo->description();
      ASSERT_TRUE(response->responseObject);
      EXPECT_EQ((*response->responseObject)["n"], 1);
    }
  }
}

TEST_P(QKHttpClientHostileHostTest, RepliesInOtherCharsetsAreReadAsUTF8) {
  // {"name":"<hex>"} in the reply's charset.
  auto json = [](const std::string& hex) { return "7b226e616d65223a22" + hex + "227d"; };
  // hex is the name in the declared charset and name the same text in UTF-8. The GBK bytes
  // d6d0cec4 and the Big5 bytes a4a4a4e5 must give one and the same result, which works only if
  // the declared charset picks the conversion.
  struct Case {
    const char* charset;
    std::string hex;
    std::string name;
  } cases[] = {
      {"GBK", "d6d0cec4", "\xE4\xB8\xAD\xE6\x96\x87"},
      {"Shift_JIS", "82a082a2", "\xE3\x81\x82\xE3\x81\x84"},
      {"Big5", "a4a4a4e5", "\xE4\xB8\xAD\xE6\x96\x87"},
      {"ISO-8859-1", "636166e9", "caf\xC3\xA9"},
      {"utf-8", "e4b8ad", "\xE4\xB8\xAD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.charset);
    auto response = send(QKHttpClient::initWithUrl(
        hosts.home().url(std::string("/text?charset=") + c.charset + "&hex=" + json(c.hex)), "GET",
        std::nullopt, signedIn(), environment_));
    ASSERT_FALSE(response->errorInfo) << response->errorInfo->description();
    EXPECT_EQ(response->response, "{\"name\":\"" + c.name + "\"}");
    // The text and the parsed JSON are checked apart, because both have to come from the converted
    // bytes: in ISO-8859-1 the single byte e9 must be C3 A9 in each.
    EXPECT_EQ(response->responseObject, (Json{{"name", c.name}}));
  }
}

INSTANTIATE_TEST_SUITE_P(Editions,
                         QKHttpClientHostileHostTest,
                         testing::Values("VersionPrivate", "VersionPublic"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // Drops the seven letters of "Version", so the suites are named
                           // "Private" and "Public"; gtest accepts only letters, digits and
                           // underscores in these names.
                           return std::string(info.param).substr(7);
                         });

// The deadline does not depend on the edition: one is enough.
class QKHttpClientDeadlineTest : public QKHttpClientHostileHostTest {};

TEST_P(QKHttpClientDeadlineTest, AReplyThatTricklesInEndsWithinItsDeadline) {
  // A byte every 20 ms never lets the 0.25 s time-out pass; the whole
  // exchange ends within four of them, long before the eight seconds the
  // 400 bytes would take.
  const std::string trickle = hosts.home().url("/trickle?bytes=400&every=20");
  const auto began = SteadyClock::now();
  auto client = QKHttpClient::initWithUrl(trickle, "GET", std::nullopt, signedIn(), environment_);
  // Set before the send, because the URL session's deadline is derived from it: 4 x 0.25 s = 1 s
  // for the whole exchange.
  client->setTimeoutInterval(0.25);
  auto response = send(client);
  ASSERT_TRUE(response->errorInfo);
  EXPECT_EQ(response->errorInfo->type, "networkeError");
  EXPECT_EQ(response->errorInfo->code, code(platform::NSURLErrorTimedOut));
  // The bound sits between the 1 s deadline and the 8 s of the full reply, leaving a slow machine
  // room without letting a missing deadline pass.
  EXPECT_LT(SteadyClock::now() - began, std::chrono::seconds(4));

  // What comes within the deadline is the reply.
  auto quick = QKHttpClient::initWithUrl(hosts.home().url("/trickle?bytes=20&every=5"), "GET",
                                         std::nullopt, signedIn(), environment_);
  quick->setTimeoutInterval(0.25);
  auto whole = send(quick);
  EXPECT_FALSE(whole->errorInfo) << whole->errorInfo->description();
  // Twenty bytes at 5 ms take about 0.1 s, well within the 1 s. The 20 bytes are the JSON itself:
  // 8 for the opening up to the value, 10 of padding and 2 to close.
  EXPECT_EQ(whole->responseObject, (Json{{"pad", std::string(10, 'x')}}));
}

// A derived fixture does not take over the base suite's tests, so just the deadline test runs
// here. A parameter is still needed, since the inherited fixture reads its edition from it.
INSTANTIATE_TEST_SUITE_P(OneEdition, QKHttpClientDeadlineTest, testing::Values("VersionPrivate"));

// The older send path's log line ---------------------------------------------------

TEST(QKHttpClientLogTest, LogResultWritesTwoEmptyLinesForAPostOutsideTheQuietPaths) {
  struct Case {
    const char* method;
    const char* url;
    const char* written;
  } cases[] = {
      {"POST", "https://h/v2/fileops/delete", "\n\n"},
      {"GET", "https://h/v2/fileops/delete", ""},
      {"POST", "https://h/v2/metadata/datahalvex/a", ""},
      {"POST", "https://h/v2/user/info/get", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.url);
    std::FILE* console = std::tmpfile();
    ASSERT_TRUE(console);
    // The client has no environment, for which the full log counts as off, and the lines are still
    // expected: logResult decides by method and path, and the configuration is left to its caller.
    QKHttpClient::initWithUrl(c.url, c.method, std::nullopt)->logResult(console);
    // Going from writing to reading on one stream needs a repositioning call in between, and the
    // reading has to start at the beginning. The buffer is larger than the two bytes expected, so
    // surplus output would show up in the comparison.
    std::rewind(console);
    char buffer[16] = {};
    const size_t read = std::fread(buffer, 1, sizeof buffer, console);
    std::fclose(console);
    EXPECT_EQ(std::string(buffer, read), c.written);
  }
  QKHttpClient().logResult();  // no request: nothing, no crash
  QKShareCookie::cleanShareCookies();
}

TEST(QKHttpClientLogTest, TheOlderSendPathLogsWhenTheConfigurationSaysSo) {
  qktest::HostileHTTPServer server;
  ASSERT_TRUE(server.start());
  for (bool writeLogAll : {true, false}) {
    SCOPED_TRACE(writeLogAll);
    auto environment = std::make_shared<qktest::TransportEnvironment>();
    environment->writeLogAll = writeLogAll;
    auto client =
        QKHttpClient::initWithUrl(server.url("/echo"), "POST", std::nullopt, nullptr, environment);
    std::shared_ptr<HttpResponse> response;
    testing::internal::CaptureStderr();
    // The overload with one argument is the older send path; the one with two blocks goes to
    // sendRequestofSuccess and would not exercise this logging.
    client->sendRequest([&](const std::shared_ptr<HttpResponse>& r) { response = r; });
    // The result is kept and asserted only after the capture has ended. A fatal assertion here
    // would return with stderr still redirected and hide the output of later tests.
    const bool answered = qktest::pumpUntil([&] { return response != nullptr; });
    const std::string written = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(answered);
    EXPECT_FALSE(response->errorInfo);
    // Searches for the two line breaks instead of comparing the whole text, so other output on
    // stderr does not decide the result.
    EXPECT_EQ(written.find("\n\n") != std::string::npos, writeLogAll) << written;
  }
  QKShareCookie::cleanShareCookies();
}

}  // namespace
