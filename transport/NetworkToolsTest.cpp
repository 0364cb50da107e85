/*
 * Tests NetworkTools against a local reference server, through real requests. A test routes an
 * answer with serve(), calls an endpoint with the callbacks succeeded() and failed(), pumps the
 * run loop until the shared Outcome is done, then checks the reply and what the server saw. The
 * stored preferences, the statistics address and the login record outlive a single object, so the
 * fixture resets them around the tests. A derived fixture turns on TLS for the beacon, which is
 * not sent over plain http.
 */
#include "transport/NetworkTools.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include "foundation/util/QKUserDefaults.h"
#include "platform/foundation/Dispatch.h"
#include "platform/net/NSURLError.h"
#include "platform/net/NSURLSession.h"
#include "testing/Preferences.h"
#include "testing/RefServerFixture.h"
#include "testing/RunLoop.h"
#include "testing/server/SessionScope.h"

namespace {

using qktest::RefFault;

// What a callback left behind: reply is set by success and error by failure, so the empty one
// tells which path was not taken. It is held by shared_ptr, so a callback that comes late still
// has somewhere to write.
struct Outcome {
  bool done = false;
  bool onMain = false;
  std::optional<Json> reply;
  std::optional<platform::Error> error;
};

class NetworkToolsTest : public qktest::RefServerTest {
 protected:
  qktest::RefServer::Options serverOptions() const override {
    qktest::RefServer::Options options;
    options.edition = qktest::RefEdition::Public;
    return options;
  }
  void SetUp() override {
    RefServerTest::SetUp();
    qktest::clearStandardPreferences();
    // Each test starts signed out, so recordTransfer adds "uid" and "aid" only after a test has
    // set a login record.
    savedSession_.session().setLoginRecord(std::nullopt);
  }
  void TearDown() override {
    // The override is static in NetworkTools and would otherwise carry over into the next test.
    NetworkTools::setStatisticsURL(std::nullopt);
    qktest::clearStandardPreferences();
    RefServerTest::TearDown();
  }
  qktest::SessionScope savedSession_;

  // Answers the path with the body, of the content type, and status.
  void serve(const std::string& method,
             const std::string& path,
             std::string body = "{}",
             std::string type = "application/json",
             int status = 200) {
    // The handler captures by value because it runs after serve() has returned. Tests call serve()
    // again for the same path to change its answer.
    server().route(method, path,
                   [body, type, status](const httplib::Request&, httplib::Response& response) {
                     response.status = status;
                     response.set_content(body, type);
                   });
  }

  std::shared_ptr<Outcome> outcome() { return std::make_shared<Outcome>(); }
  static NetworkTools::Success succeeded(const std::shared_ptr<Outcome>& o) {
    return [o](const NetworkTools::Task& task, const Json& reply) {
      // Checks the weak holder in send(): the task must still be there when its callback runs.
      EXPECT_TRUE(task);
      o->done = true;
      o->onMain = platform::isMainThread();
      o->reply = reply;
    };
  }
  static NetworkTools::Failure failed(const std::shared_ptr<Outcome>& o) {
    return [o](const NetworkTools::Task&, const platform::Error& error) {
      o->done = true;
      o->onMain = platform::isMainThread();
      o->error = error;
    };
  }
  void wait(const std::shared_ptr<Outcome>& o) {
    // The callbacks are due on the main queue, so the test has to pump it; merely blocking here
    // would keep them from running.
    ASSERT_TRUE(qktest::pumpUntil([&] { return o->done; }));
  }
};

TEST_F(NetworkToolsTest, TheBaseAddressIsTheStoredServerOrTheBuiltInDefault) {
  EXPECT_EQ(NetworkTools::getBaseUrl(), NetworkTools::kDefaultBaseURL);
  // A stored null and a stored empty text must both count as no address.
  for (const Json& stored : {Json(nullptr), Json("")}) {
    QKUserDefaults::qk_setObject(stored, "SEVERURL");
    EXPECT_EQ(NetworkTools::getBaseUrl(), NetworkTools::kDefaultBaseURL) << stored.dump();
  }
  QKUserDefaults::qk_setString("https://files.example.test", "SEVERURL");
  EXPECT_EQ(NetworkTools::getBaseUrl(), "https://files.example.test");
}

TEST_F(NetworkToolsTest, PathsAreResolvedAgainstTheBaseAddress) {
  // The base has a path of its own, which shows the difference: a relative path goes after "/api",
  // one with a leading slash replaces it.
  NetworkTools tools("https://h.example/api");
  EXPECT_EQ(tools.URLForPath("v2/notice/pull"), "https://h.example/api/v2/notice/pull");
  EXPECT_EQ(tools.URLForPath("/v2/metadata/datahalvex"),
            "https://h.example/v2/metadata/datahalvex");
  // Here the base ends in a slash, which must not be doubled, and the port must survive both ways
  // of resolving.
  NetworkTools slash("https://h.example:8443/");
  EXPECT_EQ(slash.URLForPath("v2/account/funs/get"), "https://h.example:8443/v2/account/funs/get");
  EXPECT_EQ(slash.URLForPath("/v2/x"), "https://h.example:8443/v2/x");

  EXPECT_EQ(NetworkTools::metadataPath(std::nullopt), "/v2/metadata/datahalvex");
  // The three bytes E4 B8 AD are one character in UTF-8 and are escaped byte by byte; the
  // punctuation after them is in the allowed set and stays as it is.
  EXPECT_EQ(NetworkTools::metadataPath("/a b/\xE4\xB8\xAD!$&'()*+,;=@_~[]"),
            "/v2/metadata/datahalvex/a%20b/%E4%B8%AD!$&'()*+,;=@_~[]");
  // A file name's "%", "?" and "#" stay in the path.
  EXPECT_EQ(NetworkTools::metadataPath("/50%?#"), "/v2/metadata/datahalvex/50%25%3F%23");
}

TEST_F(NetworkToolsTest, TheMetadataRequestSendsTheBooleansAlwaysAndTextsOnlyWhenNotEmpty) {
  using Pairs = qktest::RefRequest::Pairs;
  struct Case {
    std::optional<std::string> path;
    // The path as the server reads it after decoding. For "/50%?#.txt" it equals the name passed
    // in, which proves that "%", "?" and "#" were escaped on the way and did not start a query or
    // a fragment.
    std::string servedPath;
    std::optional<std::string> limit;
    bool flags;
    // The pairs stand in key order, not in the order getMetadataPath() adds them.
    Pairs expected;
  };
  // The limit takes three forms: "50" is sent, whereas "" and "(null)" must both vanish from the
  // query.
  const Case cases[] = {
      {std::nullopt,
       "/v2/metadata/datahalvex",
       "50",
       true,
       {{"include_deleted", "true"}, {"limit", "50"}, {"list", "true"}, {"with_seed", "true"}}},
      {"/a b",
       "/v2/metadata/datahalvex/a b",
       "",
       false,
       {{"include_deleted", "false"}, {"list", "false"}, {"with_seed", "false"}}},
      {"/50%?#.txt",
       "/v2/metadata/datahalvex/50%?#.txt",
       "(null)",
       false,
       {{"include_deleted", "false"}, {"list", "false"}, {"with_seed", "false"}}},
  };
  NetworkTools tools(server().baseURL());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.servedPath);
    serve("GET", c.servedPath, R"({"path": "/a"})");
    // Forgets the earlier requests, so that lastRequest() below can only be one made for this
    // case.
    server().clearRequests();
    auto o = outcome();
    // The empty from and the "(null)" neid are passed in every case and appear in no expected
    // list. One flag drives all three booleans.
    tools.getMetadataPath({.path = c.path,
                           .from = "",
                           .neid = "(null)",
                           .includeDeleted = c.flags,
                           .limit = c.limit,
                           .withSeed = c.flags,
                           .list = c.flags},
                          succeeded(o), failed(o));
    wait(o);
    // Has to come before the reply is dereferenced: after a failure the optional is empty.
    ASSERT_FALSE(o->error) << o->error->message;
    EXPECT_TRUE(o->onMain);
    EXPECT_EQ(*o->reply, Json({{"path", "/a"}}));
    auto seen = server().lastRequest();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->method, "GET");
    EXPECT_EQ(seen->path, c.servedPath);
    EXPECT_EQ(seen->query, c.expected);
    // Neither the request layer's user agent nor its cookie header.
    EXPECT_FALSE(seen->header("User-Agent").value_or("").starts_with("QKClientIOS_"));
    EXPECT_FALSE(seen->header("Cookie"));
  }
  serve("GET", "/v2/metadata/datahalvex/x");
  auto o = outcome();
  // Every text field is filled with a different value, so two fields swapped under each other's
  // key would show. The booleans are left at their defaults and must still arrive as "false".
  tools.getMetadataPath({.path = "/x",
                         .pathType = "ent",
                         .from = "f",
                         .neid = "12",
                         .limit = "10",
                         .offset = "20",
                         .contentType = "doc",
                         .orderby = "mtime",
                         .sort = "desc",
                         .prefixNeid = "9"},
                        succeeded(o), failed(o));
  wait(o);
  EXPECT_EQ(server().lastRequest()->query, (Pairs{{"content_type", "doc"},
                                                  {"from", "f"},
                                                  {"include_deleted", "false"},
                                                  {"limit", "10"},
                                                  {"list", "false"},
                                                  {"neid", "12"},
                                                  {"offset", "20"},
                                                  {"orderby", "mtime"},
                                                  {"path_type", "ent"},
                                                  {"prefix_neid", "9"},
                                                  {"sort", "desc"},
                                                  {"with_seed", "false"}}));
}

TEST_F(NetworkToolsTest, TheNoticeAndAccountRequestsGoToTheirPaths) {
  // The base carries "/api" because these endpoints use relative paths: the prefix has to stay in
  // front of each one.
  const std::string base = server().url("/api");
  NetworkTools tools(base);
  serve("GET", "/api/v2/notice/pull", R"({"notices": []})");
  serve("POST", "/api/v2/notice/viewed/7");
  serve("GET", "/api/v2/account/funs/get", R"({"disable_personal_space": "true"})");
  auto pulled = outcome();
  tools.getNoticeList(succeeded(pulled), failed(pulled));
  wait(pulled);
  // The whole body is handed over as decoded; nothing is unwrapped from "notices".
  EXPECT_EQ(*pulled->reply, Json({{"notices", Json::array()}}));
  auto seen = server().lastRequest();
  EXPECT_EQ(seen->method, "GET");
  EXPECT_EQ(seen->path, "/api/v2/notice/pull");
  EXPECT_EQ(seen->query,
            (qktest::RefRequest::Pairs{{"limit", "500"}, {"offset", "0"}, {"sort", "desc"}}));

  auto viewed = outcome();
  tools.noticeView("7", succeeded(viewed), failed(viewed));
  wait(viewed);
  ASSERT_FALSE(viewed->error);
  seen = server().lastRequest();
  EXPECT_EQ(seen->method, "POST");
  EXPECT_EQ(seen->path, "/api/v2/notice/viewed/7");
  // Without parameters a POST has no form body at all.
  EXPECT_TRUE(seen->body.empty());

  auto funs = outcome();
  tools.getAccountFunsSuccess(succeeded(funs), failed(funs));
  wait(funs);
  EXPECT_EQ(server().lastRequest()->path, "/api/v2/account/funs/get");
  EXPECT_TRUE(server().lastRequest()->query.empty());
}

TEST_F(NetworkToolsTest, RepliesAndFailures) {
  NetworkTools tools(server().baseURL());
  // A JSON error of the server is a reply like any other.
  serve("GET", "/v2/notice/pull", R"({"type": "error", "code": "Invalid session"})",
        "application/json", 401);
  // The status 401 does not matter to send(): the body is JSON of an accepted type, so success
  // gets it and the caller has to look at the "code".
  auto error = outcome();
  tools.getNoticeList(succeeded(error), failed(error));
  wait(error);
  ASSERT_TRUE(error->reply);
  EXPECT_EQ((*error->reply)["code"], "Invalid session");

  // This reply fails on both counts, as text that does not parse and as a type that is not
  // accepted. The error code is set by send() itself, not by the transport.
  serve("GET", "/v2/notice/pull", "<html>down</html>", "text/html", 502);
  auto html = outcome();
  tools.getNoticeList(succeeded(html), failed(html));
  wait(html);
  ASSERT_TRUE(html->error);
  EXPECT_EQ(html->error->code, platform::NSURLErrorCannotDecodeContentData);
  EXPECT_TRUE(html->onMain);

  // The counterpart: JSON labelled text/plain is accepted.
  serve("GET", "/v2/notice/pull", R"({"a": 1})", "text/plain");
  auto plain = outcome();
  tools.getNoticeList(succeeded(plain), failed(plain));
  wait(plain);
  ASSERT_TRUE(plain->reply);

  server().injectFault("/v2/notice/pull", RefFault::dropped());
  auto dropped = outcome();
  tools.getNoticeList(succeeded(dropped), failed(dropped));
  wait(dropped);
  ASSERT_TRUE(dropped->error);
  // Here no reply was decoded, and the transport's own error is passed on unchanged.
  EXPECT_EQ(dropped->error->domain, platform::NSURLErrorDomain);
}

TEST_F(NetworkToolsTest, PersonalSpaceIsOffOnlyForTheTextTrue) {
  struct Case {
    std::string body;
    std::string type;
    bool off;
  };
  // The second case is a JSON boolean, not the text, and gives false. The array reaches the
  // is_object() test. The last one is refused by send() and gives false through the failure
  // callback.
  const Case cases[] = {
      {R"({"disable_personal_space": "true"})", "application/json", true},
      {R"({"disable_personal_space": true})", "application/json", false},
      {R"({"disable_personal_space": "false"})", "application/json", false},
      {R"({})", "application/json", false},
      {R"(["true"])", "application/json", false},
      {"not json", "text/html", false},
  };
  NetworkTools tools(server().baseURL());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    serve("GET", "/v2/account/funs/get", c.body, c.type);
    // An optional, so that "not called yet" differs from an answer of false. The callback refers
    // to this local, which is why the loop body waits for it before going on.
    std::optional<bool> off;
    tools.personalSpace([&](bool value) { off = value; });
    ASSERT_TRUE(qktest::pumpUntil([&] { return off.has_value(); }));
    EXPECT_EQ(*off, c.off);
  }
}

// The beacon names the user: it goes over https only.
TEST_F(NetworkToolsTest, ABeaconToAnAddressOfHttpIsNeverSent) {
  serve("GET", "/st.gif", "", "image/gif");
  NetworkTools::setStatisticsURL(server().url("/st.gif"));
  savedSession_.session().setLoginRecord(QKSession::LoginRecord{"10001", "1"});
  // The temporary may end with this statement: recordTransfer works on statics and its arguments,
  // not on the members of the object.
  NetworkTools(server().baseURL()).recordTransfer(savedSession_.session(), {{"event", "upload"}});
  // There is no event to wait for when nothing is sent, so the test gives a request a fixed 300 ms
  // in which to show up.
  qktest::pumpFor(std::chrono::milliseconds(300));
  EXPECT_TRUE(server().requestsTo("/st.gif").empty());
}

class NetworkToolsBeaconTest : public NetworkToolsTest {
 protected:
  qktest::RefServer::Options serverOptions() const override {
    auto options = NetworkToolsTest::serverOptions();
    // With TLS the server's own addresses are https, which lets the beacon past the check in
    // recordTransfer.
    options.tls = true;
    return options;
  }
  void SetUp() override {
    NetworkToolsTest::SetUp();
    // The beacon builds its session from the default configuration inside recordTransfer, out of
    // the test's reach. The server's certificate is therefore trusted through that default, and
    // this must be in place before a session is made.
    platform::NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(
        server().certificateFile());
  }
  void TearDown() override {
    // The default is process-wide, so it is taken back before the base fixture is torn down.
    platform::NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(std::nullopt);
    NetworkToolsTest::TearDown();
  }
};

TEST_F(NetworkToolsBeaconTest, TheBeaconCarriesTheCallersParametersAndTheLoginsIds) {
  serve("GET", "/st.gif", "", "image/gif");
  NetworkTools::setStatisticsURL(server().url("/st.gif"));
  NetworkTools tools(server().baseURL());
  // Nobody is signed in yet, so the query must hold the caller's two pairs and no ids.
  tools.recordTransfer(savedSession_.session(), {{"event", "upload"}, {"size", "3"}});
  // recordTransfer takes no callback; the requests counted at the server are the only sign that
  // the beacon went out. The count grows to 1, 2 and 3 through the test.
  ASSERT_TRUE(qktest::pumpUntil([&] { return server().requestsTo("/st.gif").size() == 1; }));
  EXPECT_EQ(server().requestsTo("/st.gif")[0].query,
            (qktest::RefRequest::Pairs{{"event", "upload"}, {"size", "3"}}));

  // The record's user id "10001" arrives as "uid" and its account id "1" as "aid", next to the
  // caller's "event".
  savedSession_.session().setLoginRecord(QKSession::LoginRecord{"10001", "1"});
  tools.recordTransfer(savedSession_.session(), {{"event", "download"}});
  ASSERT_TRUE(qktest::pumpUntil([&] { return server().requestsTo("/st.gif").size() == 2; }));
  EXPECT_EQ(server().requestsTo("/st.gif")[1].query,
            (qktest::RefRequest::Pairs{{"aid", "1"}, {"event", "download"}, {"uid", "10001"}}));

  // A failing beacon is dropped quietly.
  server().injectFault("/st.gif", RefFault::dropped());
  // The connection is dropped after the request was counted, and send() meets an empty failure
  // callback, which it must skip.
  tools.recordTransfer(savedSession_.session(), Json::object());
  ASSERT_TRUE(qktest::pumpUntil([&] { return server().requestsTo("/st.gif").size() == 3; }));
}

}  // namespace
