/*
 * Sends real requests to a reference server, once per edition, and compares both ends: what the
 * server decoded and what the client made of the reply. The fixture opens a session on the server
 * and points the transport at it; tests then build clients from that session and send them.
 * Completions of the asynchronous sends arrive through the main queue, so a test has to pump it
 * before it can read a result. The second suite reuses the fixture and adds faults, offline use,
 * synchronous sends, file bytes, redirects and cancelling.
 */
#include <httplib.h>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/net/NSURLError.h"
#include "testing/server/WireTest.h"
#include "transport/QKHttpClient.h"
#include "transport/QKShareCookie.h"
#include "transport/QKUserAgentHelper.h"

namespace {

using qktest::RefEdition;
using qktest::RefFault;
using qktest::RefRequest;

// A reference server of the edition, a session open on it, and the
// transport pointed at it: the server is the session's origin, its CSRF
// text the session's.
class QKHttpClientWireTest : public qktest::WireTest {
 protected:
  // The order matters: the base class comes first since server() is used right after it, and the
  // session must be open before its CSRF text can go to the transport.
  void SetUp() override {
    WireTest::SetUp();
    session_ = server().openSession("demo");
    // The tree that the listing cases look up: a root, a folder with a space in its name, and a
    // file with a UTF-8 name. A path outside it, such as /none, is answered with 404.
    server().setState("files", {{"/", {{"is_dir", true}, {"neid", "1"}}},
                                {"/a b", {{"is_dir", true}, {"neid", "2"}}},
                                {"/a b/\xE4\xB8\xAD.txt", {{"neid", "3"}, {"bytes", 3}}}});
    setEnvironment(true, session_.csrf);
  }

  // SetUp starts each test online. The offline test calls this again, with the same CSRF text,
  // before it builds its clients.
  void setEnvironment(bool online, std::optional<std::string> csrf) {
    useTransportHooks(online, std::move(csrf));
  }

  // Version 2 is fixed here, so a path is given without it: "/bookmark/delete" reaches the server
  // as /v2/bookmark/delete.
  std::shared_ptr<QKHttpClient> client(const std::string& method,
                                       const std::string& path,
                                       const std::optional<Json>& params,
                                       const std::optional<std::string>& session) {
    return QKHttpClient::initWithHost(server().baseURL(), 2, path, method, params, session,
                                      testSession(), transport());
  }

  // Sends and pumps the main queue until the completion has run.
  std::shared_ptr<HttpResponse> send(const std::shared_ptr<QKHttpClient>& client) {
    // The completion writes to this local by reference, so the function stays here pumping until
    // it is set. If no answer comes, the expectation fails and an empty response is returned,
    // which spares callers a null pointer.
    std::shared_ptr<HttpResponse> response;
    client->sendRequestWithCompletion([&](const std::shared_ptr<HttpResponse>& r) { response = r; });
    EXPECT_TRUE(qktest::pumpUntil([&] { return response != nullptr; }));
    return response ? response : std::make_shared<HttpResponse>();
  }

  // The pairs the server decoded, without the CSRF pair the private
  // edition must send last.
  RefRequest::Pairs pairsWithoutCSRF(const RefRequest& request) {
    return withoutCSRFPair(request.parameters(), session_.csrf);
  }

  // Filled in SetUp. Its id is what tests pass as the session id, and its csrf is what the S pair
  // must hold.
  qktest::RefSession session_;
};

// One row describes a single exchange from both ends: the request to build, what the server must
// have decoded from it, and what the client must report.
struct WireCase {
  const char* name;
  const char* method;
  std::string path;
  Json params;
  bool withSession;
  // Nullopt runs the row in both editions; otherwise the other edition skips it.
  std::optional<RefEdition> only;
  // What the server saw.
  const char* endpoint;
  std::string seenPath;
  // Decoded pairs, so an escaped value appears here in its plain form. Together with the raw text
  // below, this catches a value that was escaped twice.
  RefRequest::Pairs pairs;
  std::string rawPairs;  // the raw query or body up to the CSRF pair
  // What the client made of the reply.
  std::string status;
  // Nullopt expects success. "Invalid session" has a second effect: it makes the test send an id
  // that the server will refuse.
  std::optional<std::string> code;
};

RefFault bodyFault(RefFault::Body body, std::optional<int> status = std::nullopt) {
  RefFault fault;
  fault.body = body;
  fault.status = status;
  return fault;
}

RefFault dropFault() {
  RefFault fault;
  fault.dropConnection = true;
  return fault;
}

RefFault delayFault(std::chrono::milliseconds delay) {
  RefFault fault;
  fault.delay = delay;
  return fault;
}

// Holds the characters that could break a query, plus a space and a three-byte character. Escaped
// once it reads a%26b=c%23d%2Be%25f%20%E4%B8%AD, with the equals sign left alone; a second pass
// would turn %26 into %2526.
const std::string kHostile = "a&b=c#d+e%f \xE4\xB8\xAD";

// An entry's look-up with the keys every listing sends, and the extra ones.
Json lookUp(Json extra = Json::object()) {
  Json params = {{"include_deleted", "false"}, {"list", "false"}, {"with_seed", "false"},
                 {"limit", "1"}, {"content_type", ""}};
  // An extra key is added, or replaces the default of the same name.
  params.update(extra);
  return params;
}

// The same as the server sees them (in the keys' order).
RefRequest::Pairs lookUpPairs(RefRequest::Pairs extra = {}) {
  RefRequest::Pairs pairs = {{"content_type", ""}, {"include_deleted", "false"}, {"limit", "1"},
                             {"list", "false"}};
  // The extras go between list and with_seed, which is right only for keys that sort there, as
  // "path" does. A key from elsewhere in the alphabet would need another place.
  pairs.insert(pairs.end(), extra.begin(), extra.end());
  pairs.emplace_back("with_seed", "false");
  return pairs;
}

// Stops before with_seed, because an extra key comes between the two. It is therefore compared as
// the beginning of the raw query, not as the whole.
const std::string kLookUpRaw = "content_type=&include_deleted=false&limit=1&list=false";

// The bookmark rows send 3, 1, 2 so that a client which sorted its pairs would fail. The same list
// value gives two rows: the public edition repeats the key, while the private one drops the pair,
// and the server then answers 400 for the parameter it misses.
std::vector<WireCase> wireCases() {
  return {
      {"a root listing", "GET", "/metadata/datahalvex", lookUp(), true, std::nullopt,
       "metadata", "/v2/metadata/datahalvex", lookUpPairs(), kLookUpRaw, "200",
       std::nullopt},
      {"a file path with a session is encoded once", "GET", "/metadata/datahalvex/a b/\xE4\xB8\xAD.txt",
       lookUp(), true, std::nullopt, "metadata", "/v2/metadata/datahalvex/a b/\xE4\xB8\xAD.txt",
       lookUpPairs(), kLookUpRaw, "200", std::nullopt},
      {"a value with & = # + % and UTF-8 is encoded once", "GET", "/metadata/datahalvex",
       lookUp({{"path", kHostile}}), true, std::nullopt, "metadata",
       "/v2/metadata/datahalvex", lookUpPairs({{"path", kHostile}}),
       kLookUpRaw + "&path=a%26b=c%23d%2Be%25f%20%E4%B8%AD", "200", std::nullopt},
      {"an ordered list of one-pair dictionaries keeps literal [] keys", "POST", "/bookmark/delete",
       Json::array({Json{{"ids[]", "3"}}, Json{{"ids[]", "1"}}, Json{{"ids[]", "2"}}}), true,
       std::nullopt, "bookmark.delete", "/v2/bookmark/delete",
       {{"ids[]", "3"}, {"ids[]", "1"}, {"ids[]", "2"}}, "ids[]=3&ids[]=1&ids[]=2", "200",
       std::nullopt},
      {"a list value repeats its key in the public edition", "POST", "/bookmark/delete",
       {{"ids[]", Json::array({"3", "1"})}}, true, RefEdition::Public, "bookmark.delete",
       "/v2/bookmark/delete", {{"ids[]", "3"}, {"ids[]", "1"}}, "ids[]=3&ids[]=1", "200",
       std::nullopt},
      {"a list value is left out in the private edition", "POST", "/bookmark/delete",
       {{"ids[]", Json::array({"3", "1"})}}, true, RefEdition::Private, "bookmark.delete",
       "/v2/bookmark/delete", {}, "", "400", "invalid parameter"},
      {"no session id", "GET", "/system/get_publickey", Json(), false, std::nullopt,
       "system.get_publickey", "/v2/system/get_publickey", {}, "", "200", std::nullopt},
      {"a refused session", "GET", "/metadata/datahalvex", Json(), true, std::nullopt, "metadata",
       "/v2/metadata/datahalvex", {}, "", "401", "Invalid session"},
      {"a server error of a missing file", "GET", "/metadata/datahalvex/none", lookUp(), true,
       std::nullopt, "metadata", "/v2/metadata/datahalvex/none", lookUpPairs(), kLookUpRaw, "404",
       "file not found"},
  };
}

TEST_P(QKHttpClientWireTest, FormsRequestsAndMapsReplies) {
  for (const auto& c : wireCases()) {
    if (c.only && *c.only != GetParam()) continue;
    SCOPED_TRACE(c.name);
    // A stored session id is sent even by a client built without one, so an id left by the
    // previous row would spoil the row that expects no session cookie.
    QKShareCookie::cleanShareCookies();
    // Makes sure that the last request read below belongs to this row.
    server().clearRequests();
    const bool refused = c.code == std::string("Invalid session");
    std::optional<std::string> session;
    // "expired" is no id that the server handed out, so it answers 401. Rows without a session
    // leave the optional empty, and the cookie check below then expects no cookie.
    if (c.withSession) session = refused ? "expired" : session_.id;
    int invalidSessions = 0;
    // The block counts into a local of this iteration, so the observer is removed as soon as the
    // reply has been mapped.
    platform::NSNotificationCenter::defaultCenter().addObserver(
        this, QKHttpClient::kInvalidSessionNotification,
        [&](const platform::NSNotification&) { ++invalidSessions; });
    auto response = send(client(c.method, c.path, c.params, session));
    platform::NSNotificationCenter::defaultCenter().removeObserver(this);

    auto seen = server().lastRequest();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->endpoint, c.endpoint);
    EXPECT_EQ(seen->path, c.seenPath);
    // The row answered with 400 is judged by its endpoint, raw text, status and code instead of
    // its pairs.
    if (c.status != "400") {
      EXPECT_EQ(pairsWithoutCSRF(*seen), c.pairs);
    }
    // A GET carries its pairs in the query, any other method here in the body.
    const std::string& raw = std::string(c.method) == "GET" ? seen->rawQuery : seen->body;
    EXPECT_TRUE(raw.starts_with(c.rawPairs)) << raw;
    if (GetParam() == RefEdition::Private) {
      // The CSRF text is compared as it stands, so this holds for a text that needs no escaping.
      const std::string csrf = "S=" + session_.csrf;
      EXPECT_TRUE(raw.ends_with(csrf)) << raw;
    } else {
      EXPECT_EQ(raw.find("S="), std::string::npos) << raw;
    }
    EXPECT_EQ(seen->header("user-agent"), QKUserAgentHelper::userAgentString());
    EXPECT_EQ(seen->cookie("X-VANTOR-SESS-ID"), session);
    EXPECT_EQ(seen->cookie("language"), "en");

    EXPECT_EQ(response->status_code, c.status);
    if (c.code) {
      ASSERT_TRUE(response->errorInfo);
      EXPECT_EQ(response->errorInfo->type, "error");
      EXPECT_EQ(response->errorInfo->code, c.code);
    } else {
      EXPECT_FALSE(response->errorInfo) << response->response.value_or("");
      EXPECT_TRUE(response->responseObject);
    }
    // The observer listens for the private edition's name only. A refused session must post it
    // exactly once there, and the public edition must not post it at all.
    EXPECT_EQ(invalidSessions, refused && GetParam() == RefEdition::Private ? 1 : 0);
  }
}

TEST_P(QKHttpClientWireTest, AFullAddressIsUsedAsItStands) {
  // Version 0 and no path: the address a reply handed out, unchanged.
  auto response =
      send(QKHttpClient::initWithHost(server().url("/v2/region/get"), 0, std::nullopt, "GET",
                                      std::nullopt, session_.id, testSession(), transport()));
  EXPECT_FALSE(response->errorInfo);
  EXPECT_EQ(server().lastRequest()->endpoint, "region.get");

  // Version 0 with a path leaves the version segment empty.
  auto bare = QKHttpClient::initWithHost(server().baseURL(), 0, "/x", "GET", std::nullopt,
                                         std::nullopt, testSession(), transport());
  // The empty version gives two slashes before x. The private edition adds its S pair here too,
  // and as the only pair it follows the question mark directly.
  EXPECT_EQ(bare->request()->URL()->absoluteString(),
            server().baseURL() + "//x" +
                (GetParam() == RefEdition::Private ? "?S=" + session_.csrf : ""));
  send(bare);
  // The server receives the double slash unchanged and matches it to no endpoint, hence the empty
  // name.
  EXPECT_EQ(server().lastRequest()->path, "//x");
  EXPECT_EQ(server().lastRequest()->endpoint, "");

  // An address of another server never gets the session's cookie.
  qktest::RefServer other;
  // Has to be running before its address can be asked for.
  ASSERT_TRUE(other.start());
  send(QKHttpClient::initWithHost(other.url("/v2/system/get_publickey"), 0, std::nullopt, "GET",
                                  std::nullopt, session_.id, testSession(), transport()));
  ASSERT_TRUE(other.lastRequest());
  // The id was passed in explicitly and is still held back, because the address is not one of the
  // session's origins. The language cookie is no credential and goes along.
  EXPECT_EQ(other.lastRequest()->cookie("X-VANTOR-SESS-ID"), std::nullopt);
  EXPECT_EQ(other.lastRequest()->cookie("language"), "en");
  other.stop();
}

TEST_P(QKHttpClientWireTest, KeepsTheSessionALoginReplySets) {
  // Starts from an empty store, so an id found afterwards can only come from the login reply.
  QKShareCookie::cleanShareCookies();
  auto response = send(client("POST", "/user/login",
                              Json{{"user_slug", "demo"}, {"password", "demo-password"}},
                              std::nullopt));
  ASSERT_FALSE(response->errorInfo) << response->response.value_or("");
  const Json cookies = QKShareCookie::shareCookies();
  // An assertion, not an expectation, because indexing a constant Json by a key it lacks is
  // undefined.
  ASSERT_TRUE(cookies.contains("X-VANTOR-SESS-ID"));
  // Looking the id up on the server shows that it names a session that is really open there, not
  // just some text in the cookie.
  EXPECT_TRUE(server().session(cookies["X-VANTOR-SESS-ID"].get<std::string>()));
  // The CSRF cookie is not one to share.
  EXPECT_FALSE(cookies.contains("S"));
}

TEST_P(QKHttpClientWireTest, TheOlderSendPathMapsItself) {
  // Held in a local until the reply is in, because this path maps the reply through the client.
  // The second half of the test drops its client to show the difference.
  auto kept = client("GET", "/metadata/datahalvex", lookUp(), session_.id);
  std::shared_ptr<HttpResponse> response;
  auto request = kept->sendRequest([&](const std::shared_ptr<HttpResponse>& r) { response = r; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return response != nullptr; }));
  EXPECT_EQ(response->request, request);
  EXPECT_EQ(response->status_code, "200");
  EXPECT_FALSE(response->errorInfo);
  // Reads the reply that the client has kept, so it is of use only once the block has run.
  EXPECT_TRUE(kept->parseResponseDic());

  // A client dropped before the reply: the block still runs, with nothing.
  response.reset();
  // The client is a temporary and the test keeps no pointer to it, so it is let go at the end of
  // this statement, before the queue is pumped.
  client("GET", "/metadata/datahalvex", lookUp(), session_.id)
      ->sendRequest([&](const std::shared_ptr<HttpResponse>& r) { response = r; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return response != nullptr; }));
  // Neither a status nor an error: a caller of this path cannot take a missing error for success.
  EXPECT_FALSE(response->status_code);
  EXPECT_FALSE(response->errorInfo);
}

INSTANTIATE_TEST_SUITE_P(Editions,
                         QKHttpClientWireTest,
                         testing::Values(RefEdition::Private, RefEdition::Public),
                         qktest::editionTestName);

// Faults ------------------------------------------------------------------------------

class QKHttpClientFaultTest : public QKHttpClientWireTest {};

// Two families of error are told apart. When the connection fails, the type is "networkeError" and
// the code is the NSURLError number; when a reply arrived but is not JSON, the type is "error" and
// the code 1001, even with status 500.
TEST_P(QKHttpClientFaultTest, FailuresBecomeTheRightError) {
  // Faults are matched on the path the server sees, so the version is written out here, unlike in
  // the call to client().
  const std::string path = "/v2/metadata/datahalvex";
  struct Case {
    const char* name;
    RefFault fault;
    // In seconds. The 0.3 of the last row ends long before the 5 second delay, so the client gives
    // up first; the other rows keep 30 and fail for their own reason.
    double timeout;
    std::string type;
    std::string code;
  } cases[] = {
      {"a truncated body", bodyFault(RefFault::Body::Truncated), 30, "networkeError",
       std::to_string(platform::NSURLErrorNetworkConnectionLost)},
      {"a non-JSON 500", bodyFault(RefFault::Body::NotJSON, 500), 30, "error",
       "1001"},
      {"a dropped connection", dropFault(), 30, "networkeError",
       std::to_string(platform::NSURLErrorNetworkConnectionLost)},
      {"a time-out", delayFault(std::chrono::seconds(5)), 0.3, "networkeError",
       std::to_string(platform::NSURLErrorTimedOut)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().injectFault(path, c.fault);
    auto request = client("GET", "/metadata/datahalvex", Json::object(), session_.id);
    request->setTimeoutInterval(c.timeout);
    // The main queue runs on while the request is out: a task queued after
    // the send runs before the reply that is held back.
    std::shared_ptr<HttpResponse> response;
    bool mainQueueRan = false;
    const bool heldBack = c.fault.delay.count() > 0;
    request->sendRequestWithCompletion([&](const std::shared_ptr<HttpResponse>& r) {
      // The order is required only of the delayed row. In the others the reply may be queued ahead
      // of the marker task, which would be no fault.
      EXPECT_TRUE(!heldBack || mainQueueRan);
      response = r;
    });
    platform::DispatchQueue::main().async([&] { mainQueueRan = true; });
    ASSERT_TRUE(qktest::pumpUntil([&] { return response != nullptr; }));
    ASSERT_TRUE(response->errorInfo);
    EXPECT_EQ(response->errorInfo->type, c.type);
    EXPECT_EQ(response->errorInfo->code, c.code);
    EXPECT_FALSE(response->errorInfo->message.value_or("").empty());
  }
}

TEST_P(QKHttpClientFaultTest, OfflineAnswersAtOnceWithoutARequest) {
  // Has to precede the building of the clients, which are given the transport when they are made.
  setEnvironment(false, session_.csrf);
  std::shared_ptr<HttpResponse> response;
  client("GET", "/metadata/datahalvex", Json::object(), session_.id)
      ->sendRequestWithCompletion([&](const std::shared_ptr<HttpResponse>& r) { response = r; });
  // On the caller's thread, before the main queue ran.
  ASSERT_TRUE(response);
  EXPECT_EQ(response->errorInfo->code, "1006");
  std::shared_ptr<HttpResponse> last;
  // Counts the calls, because being offline ends the resending: with 3 allowed, the completion
  // still runs just once.
  int answers = 0;
  client("GET", "/metadata/datahalvex", Json::object(), session_.id)
      ->sendRequestWithResendTimes(3, [&](const std::shared_ptr<HttpResponse>& r) {
        last = r;
        ++answers;
      });
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(last->errorInfo->code, "1006");
  EXPECT_EQ(server().requestCount(), 0u);
}

TEST_P(QKHttpClientFaultTest, ResendsWhileTheReplyIsAnError) {
  server().injectFault("/v2/metadata/datahalvex", bodyFault(RefFault::Body::NotJSON, 500), 5);
  auto request = client("GET", "/metadata/datahalvex", Json::object(), session_.id);
  std::shared_ptr<HttpResponse> response;
  // The 3 is the total number of sends, not the repeats after a first one, so the server counts
  // three requests. The error handed over at the end is that of a failed reply, 1001.
  request->sendRequestWithResendTimes(3, [&](const std::shared_ptr<HttpResponse>& r) { response = r; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return response != nullptr; }));
  EXPECT_EQ(server().requestCount(), 3u);
  EXPECT_EQ(response->errorInfo->code, "1001");
}

TEST_P(QKHttpClientFaultTest, SynchronousSendsNeverWaitOnTheMainQueue) {
  // The main queue is not pumped while the background thread waits. The
  // client is built there too: it belongs to one thread.
  std::shared_ptr<HttpResponse> response;
  std::thread background([&] {
    response = client("GET", "/system/get_publickey", Json(), std::nullopt)->sendSyncRequest();
  });
  // Blocks the main thread until the send is done. If the synchronous path needed the main queue
  // for its reply, the two would wait for each other and the test would hang here.
  background.join();
  ASSERT_TRUE(response);
  EXPECT_FALSE(response->errorInfo) << response->response.value_or("");
  EXPECT_TRUE(response->responseObject->contains("public_key"));

  // On the main thread nothing is sent.
  server().clearRequests();
  auto refused = client("GET", "/system/get_publickey", Json(), std::nullopt)->sendSyncRequest();
  // On the main thread the call returns an error at once instead of blocking the queue.
  EXPECT_EQ(refused->errorInfo->type, "networkeError");
  EXPECT_EQ(server().requestCount(), 0u);
}

TEST_P(QKHttpClientFaultTest, FileBytesRedirectsAndCancels) {
  server().route("GET", "/v2/file/part", [](const httplib::Request&, httplib::Response& reply) {
    reply.status = 206;
    // The length is given because the content begins with a zero byte, and a string made from the
    // bare literal would be empty. Zero and 0xFF also show that the bytes pass through undecoded.
    reply.set_content(std::string("\x00\x01\xFFpart", 7), "application/octet-stream");
  });
  server().route("GET", "/v2/moved", [this](const httplib::Request&, httplib::Response& reply) {
    reply.status = 302;
    reply.set_header("Location", server().url("/v2/elsewhere"));
  });

  // A file endpoint's bytes are its answer; to an endpoint of JSON they are none.
  auto unasked = send(QKHttpClient::initWithUrl(server().url("/v2/file/part"), "GET", session_.id,
                                                testSession(), transport()));
  ASSERT_TRUE(unasked->errorInfo);
  EXPECT_EQ(unasked->errorInfo->code, "1001");
  auto fileClient = QKHttpClient::initWithUrl(server().url("/v2/file/part"), "GET", session_.id,
                                              testSession(), transport());
  // Set before sending, since it decides how the reply is read. The same address gave error 1001
  // above without it.
  fileClient->setReplyKind(QKHttpClient::ReplyKind::File);
  auto bytes = send(fileClient);
  EXPECT_FALSE(bytes->errorInfo);
  EXPECT_EQ(bytes->status_code, "206");
  EXPECT_EQ(bytes->responseData, (std::vector<uint8_t>{0, 1, 0xFF, 'p', 'a', 'r', 't'}));

  // The progress variants hand over the operation as it is.
  int64_t received = 0;
  std::optional<QKHttpOperation> downloaded;
  // The test keeps no pointer to this client, yet the operation still arrives, unlike with the
  // older send path.
  QKHttpClient::initWithUrl(server().url("/v2/file/part"), "GET", session_.id, testSession(),
                            transport())
      ->downloadProgress([&](uint64_t, int64_t total, int64_t) { received = total; },
                         [&](const QKHttpOperation& operation, const std::optional<Json>&) {
                           downloaded = operation;
                         },
                         nullptr);
  ASSERT_TRUE(qktest::pumpUntil([&] { return downloaded.has_value(); }));
  EXPECT_EQ(received, 7);
  EXPECT_EQ(downloaded->responseData.size(), 7u);
  // Only the bytes are compared: the mapper keeps them for a 206 whether or not it counts them as
  // an answer.
  EXPECT_EQ(QKHttpClient::httpResponseWithOperation(*downloaded)->responseData, bytes->responseData);

  int64_t sent = 0;
  bool uploaded = false;
  auto upload = client("POST", "/bookmark/delete", Json{{"ids[]", "1"}}, session_.id);
  upload->sendAsyncRequestProgress([&](uint64_t, int64_t total, int64_t) { sent = total; },
                                   [&](const QKHttpOperation&, const std::optional<Json>& object) {
                                     // The object is empty when the reply holds no JSON, so it is
                                     // checked before the key is looked up.
                                     uploaded = object && object->contains("deleted");
                                   },
                                   nullptr);
  ASSERT_TRUE(qktest::pumpUntil([&] { return uploaded; }));
  // Measured against the request's own body because its size depends on the edition: ids[]=1 is 7
  // bytes, and the private one adds the S pair.
  EXPECT_EQ(sent, static_cast<int64_t>(upload->request()->HTTPBody().size()));

  // A list and not a single value, so that a second call of the completion would show.
  std::vector<std::string> targets;
  QKHttpClient::initWithUrl(server().url("/v2/moved"), "GET", session_.id, testSession(),
                            transport())
      ->sendRedirectRequestWithCompletion([&](const std::shared_ptr<platform::NSURL>& url) {
        targets.push_back(url ? url->absoluteString() : "nil");
      });
  ASSERT_TRUE(qktest::pumpUntil([&] { return !targets.empty(); }));
  // Lets anything still queued run, so a late second call or a followed redirect would be seen by
  // the two checks below.
  qktest::pumpUntilIdle();
  EXPECT_EQ(targets, (std::vector<std::string>{server().url("/v2/elsewhere")}));
  EXPECT_TRUE(server().requestsTo("/v2/elsewhere").empty());

  // Emptied so that the next wait does not end on the earlier target. A reply that is no redirect
  // must hand over a null address, recorded as "nil".
  targets.clear();
  QKHttpClient::initWithUrl(server().url("/v2/system/get_publickey"), "GET", std::nullopt,
                            testSession(), transport())
      ->sendRedirectRequestWithCompletion([&](const std::shared_ptr<platform::NSURL>& url) {
        targets.push_back(url ? url->absoluteString() : "nil");
      });
  ASSERT_TRUE(qktest::pumpUntil([&] { return !targets.empty(); }));
  EXPECT_EQ(targets, (std::vector<std::string>{"nil"}));

  server().injectFault("/v2/metadata/datahalvex", delayFault(std::chrono::seconds(5)));
  auto slow = client("GET", "/metadata/datahalvex", Json::object(), session_.id);
  std::shared_ptr<HttpResponse> cancelled;
  slow->sendRequestWithCompletion([&](const std::shared_ptr<HttpResponse>& r) { cancelled = r; });
  // The 5 second delay leaves the request open when it is cancelled. Cancelling does not silence
  // the completion: it still runs, with the code for a cancelled request.
  slow->cancel();
  ASSERT_TRUE(qktest::pumpUntil([&] { return cancelled != nullptr; }));
  EXPECT_EQ(cancelled->errorInfo->code, std::to_string(platform::NSURLErrorCancelled));
}

// This post is a static call that takes neither a session object nor a transport. The id therefore
// travels in a header of its own, and the request has no cookie and not the client's usual user
// agent.
TEST_P(QKHttpClientFaultTest, AStandAlonePostCarriesItsSessionAsAHeader) {
  server().route("POST", "/v2/put", [](const httplib::Request& request, httplib::Response& reply) {
    // Echoes the header and the body, so one comparison covers both: "s1" and "a=1" come back as
    // "s1:a=1".
    reply.set_content(request.get_header_value("X-VANTOR-SESS-ID") + ":" + request.body,
                      "text/plain");
  });
  std::optional<std::string> answer;
  int64_t sent = 0;
  QKHttpClient::postRequestWithUrl(
      server().url("/v2/put"), "s1", {'a', '=', '1'},
      [&](uint64_t, int64_t total, int64_t) { sent = total; },
      [&](const QKHttpOperation&, const std::vector<uint8_t>& body) {
        answer = std::string(body.begin(), body.end());
      },
      nullptr);
  ASSERT_TRUE(qktest::pumpUntil([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, "s1:a=1");
  // The upload progress ends at the size of the body, three bytes for a=1.
  EXPECT_EQ(sent, 3);
  auto seen = server().lastRequest();
  EXPECT_EQ(seen->header("content-type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(seen->header("user-agent").value_or("").find("QKClientIOS_"), std::string::npos);
  EXPECT_FALSE(seen->header("cookie"));
}

// The derived fixture is a suite of its own, so the instantiation above does not cover it; without
// this one its tests would not run.
INSTANTIATE_TEST_SUITE_P(Editions,
                         QKHttpClientFaultTest,
                         testing::Values(RefEdition::Private, RefEdition::Public),
                         qktest::editionTestName);

}  // namespace
