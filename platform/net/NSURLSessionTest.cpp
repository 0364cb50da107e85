/*
 * Follows session tasks from the request on the wire to the completion: framing, redirects,
 * uploads, downloads, cookies, failures, cancellation, synchronous sends and invalidation. The
 * fixture adds routes to a reference server; request builds URLs to it, recorder turns a
 * completion into a counted result, and fetch joins the two and pumps the main queue until the
 * completion has run. Bodies come from a byte pattern that routes and tests compute alike, so a
 * lost, repeated or shifted piece shows. Cookie storage and reachability flags are shared by the
 * process, so set-up and tear-down reset them.
 */
#include "platform/net/NSURLSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/SCNetworkReachability.h"
#include "platform/net/NSHTTPCookieStorage.h"
#include "testing/ProgrammingErrors.h"
#include "testing/RefServerFixture.h"
#include "testing/RunLoop.h"
#include "testing/Threads.h"

namespace nsurlsession_test {

using platform::Error;
using platform::NSHTTPURLResponse;
using platform::NSURL;
using platform::NSURLRequest;
using platform::NSURLSession;
using platform::NSURLSessionConfiguration;
using platform::NSURLSessionDelegate;
using platform::NSURLSessionTask;
using qktest::pumpUntil;
using qktest::RefFault;

uint8_t patternByte(size_t index) {
  // A period of 251 does not divide the usual power-of-two block sizes, so a block put in the
  // wrong place differs from the right one. The byte at 16384 is 69, for instance, not 0.
  return static_cast<uint8_t>(index % 251);
}

// The bytes at positions offset to offset + size - 1 of the endless pattern: pattern(250, 3) is
// 250, 0, 1. A piece can thus be made or checked without the bytes before it.
std::vector<uint8_t> pattern(size_t offset, size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = patternByte(offset + i);
  return bytes;
}

std::string asText(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// A file of the pattern's first `size` bytes under the temporary folder.
std::filesystem::path writePatternFile(const std::string& name, size_t size) {
  const auto file = platform::AppDirectories::tmp() / name;
  std::filesystem::create_directories(file.parent_path());
  // The stream is closed when the function returns, so the file is complete before a task opens
  // it.
  std::ofstream out(file, std::ios::binary);
  auto bytes = pattern(0, size);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return file;
}

struct Outcome {
  // A count and not a flag, so a completion that runs twice is noticed.
  int calls = 0;
  bool onMain = false;
  std::vector<uint8_t> data;
  std::shared_ptr<NSHTTPURLResponse> response;
  std::optional<Error> error;
  bool done() const { return calls > 0; }
};

// Serves the routes the tests need besides the API: "/bytes" (a body of
// "size" pattern bytes, ranges honoured, streamed), "/redirect" (302 to
// "to"), "/echo" (the body back) and "/cookie" (sets "name" to "value").
class NSURLSessionTest : public qktest::RefServerTest {
 protected:
  void SetUp() override {
    qktest::RefServerTest::SetUp();
    addRoutes(server());
    // The storage outlives a test. A cookie left by an earlier one would be sent along and would
    // upset the count of stored cookies.
    platform::NSHTTPCookieStorage::sharedHTTPCookieStorage().removeAllCookies();
  }
  void TearDown() override {
    // The offline test sets these flags for the whole process; left in place, they would make the
    // requests of later tests fail.
    platform::SCNetworkReachability::clearDeviceFlags();
    qktest::RefServerTest::TearDown();
  }

  static void addRoutes(qktest::RefServer& server) {
    // The server answers a "Range" field itself (206).
    server.route("GET", "/bytes", [](const httplib::Request& request, httplib::Response& response) {
      const size_t size = std::stoul(request.get_param_value("size"));
      response.set_content_provider(size, "application/octet-stream",
                                    [](size_t offset, size_t length, httplib::DataSink& sink) {
                                      // The server asks again from the next offset until the size
                                      // is reached. With at most 16384 bytes a call, a body of
                                      // 100000 bytes takes at least seven calls, so it does not
                                      // arrive in one write.
                                      auto chunk = pattern(offset, std::min<size_t>(length, 16384));
                                      sink.write(reinterpret_cast<const char*>(chunk.data()),
                                                 chunk.size());
                                      return true;
                                    });
    });
    server.route("GET", "/redirect",
                 [](const httplib::Request& request, httplib::Response& response) {
                   // The GET form is fixed to 302 and has the body "moved", which tells the
                   // redirect's own body from the target's. The POST form below takes its status
                   // from the query and sends no body.
                   response.status = 302;
                   response.set_header("Location", request.get_param_value("to"));
                   response.set_content("moved", "text/plain");
                 });
    server.route("POST", "/redirect",
                 [](const httplib::Request& request, httplib::Response& response) {
                   response.status = std::stoi(request.get_param_value("status"));
                   response.set_header("Location", request.get_param_value("to"));
                 });
    // One handler for four methods. HEAD is left out on purpose of the transfer test, which
    // expects a 404 for it.
    for (const char* method : {"GET", "POST", "PUT", "DELETE"}) {
      server.route(method, "/echo",
                   [](const httplib::Request& request, httplib::Response& response) {
                     response.set_content(request.body, "text/plain");
                   });
    }
    server.route(
        "GET", "/cookie", [](const httplib::Request& request, httplib::Response& response) {
          // Path=/ makes the cookie apply to "/echo" as well, where the cookie test looks for it.
          response.headers.emplace("Set-Cookie", request.get_param_value("name") + "=" +
                                                     request.get_param_value("value") + "; Path=/");
          response.set_content("{}", "application/json");
        });
  }

  std::shared_ptr<NSURLSession> makeSession(
      std::shared_ptr<NSURLSessionConfiguration> configuration = nullptr,
      std::shared_ptr<NSURLSessionDelegate> delegate = nullptr) {
    // Without a configuration the default one is used; the completions run on the main queue in
    // either case.
    if (!configuration) configuration = NSURLSessionConfiguration::defaultSessionConfiguration();
    return NSURLSession::sessionWithConfiguration(configuration, std::move(delegate),
                                                  NSURLSession::mainQueue());
  }

  std::shared_ptr<NSURLRequest> request(const std::string& path,
                                        const std::string& method = "GET") {
    // A text starting with "/" is a path on this test's server; anything else is taken as a full
    // URL, such as one with another scheme, port or host.
    auto made = NSURLRequest::requestWithURL(
        NSURL::URLWithString(!path.starts_with("/") ? path : server().url(path)));
    made->setHTTPMethod(method);
    return made;
  }

  // Copies what the completion receives into the shared result and notes the thread it ran on.
  // Holding the shared pointer by value keeps the result alive for as long as the task may still
  // report.
  static NSURLSession::DataCompletion recorder(const std::shared_ptr<Outcome>& outcome) {
    return [outcome](const std::vector<uint8_t>& data,
                     const std::shared_ptr<NSHTTPURLResponse>& response,
                     const std::optional<Error>& error) {
      ++outcome->calls;
      outcome->onMain = platform::isMainThread();
      outcome->data = data;
      outcome->response = response;
      outcome->error = error;
    };
  }

  Outcome fetch(const std::shared_ptr<NSURLRequest>& made,
                std::shared_ptr<NSURLSession> session = nullptr) {
    // Each call without a session makes its own, so a test that wants several requests to go
    // through one session has to pass it.
    if (!session) session = makeSession();
    auto outcome = std::make_shared<Outcome>();
    session->dataTaskWithRequest(made, recorder(outcome))->resume();
    // Delivery needs the main queue, which runs only while this pumps it. The check does not end
    // the test, so a failed wait returns a result with no calls.
    EXPECT_TRUE(pumpUntil([&] { return outcome->done(); }));
    return *outcome;
  }
};

TEST_F(NSURLSessionTest, SendsMethodHeadersBodyAndCookieAsSetAndCompletesOnTheMainQueue) {
  struct Case {
    std::string method;
    std::string body;
    std::optional<std::string> contentType;
    std::optional<std::string> expectedContentType;
  };
  const Case cases[] = {
      {"GET", "", std::nullopt, std::nullopt},
      {"POST", "a=1&b=x%20y", "application/x-www-form-urlencoded",
       "application/x-www-form-urlencoded"},
      // A raw block: no content type of the transport's own.
      {"POST", std::string(3000, 'z'), std::nullopt, std::nullopt},
      {"PUT", "put", "text/plain", "text/plain"},
      {"DELETE", "", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    // The log keeps earlier rows, so it is emptied to make lastRequest speak for this one.
    server().clearRequests();
    auto made = request("/echo?q=1", c.method);
    made->setValue("QKClientIOS_1_test", "User-Agent");
    made->setValue("X-VANTOR-SESS-ID=s1;language=en", "Cookie");
    if (c.contentType) made->setValue(c.contentType, "Content-Type");
    // Set for rows without a body too: an empty body on a GET or DELETE must not bring in a
    // content type.
    made->setHTTPBody(std::vector<uint8_t>(c.body.begin(), c.body.end()));
    auto outcome = fetch(made);
    ASSERT_FALSE(outcome.error) << outcome.error->message;
    EXPECT_TRUE(outcome.onMain);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.response->statusCode(), 200);
    EXPECT_EQ(asText(outcome.data), c.body);
    auto seen = server().lastRequest();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->method, c.method);
    EXPECT_EQ(seen->rawQuery, "q=1");
    EXPECT_EQ(seen->body, c.body);
    EXPECT_EQ(seen->header("User-Agent"), "QKClientIOS_1_test");
    EXPECT_EQ(seen->cookie("X-VANTOR-SESS-ID"), "s1");
    EXPECT_EQ(seen->cookie("language"), "en");
    // Compares optionals, so an expected empty value means that the field is absent, not that it
    // is blank.
    EXPECT_EQ(seen->header("Content-Type"), c.expectedContentType);
    // Some HTTP clients announce a larger body with "Expect: 100-continue" and wait for the answer
    // first. The 3000-byte row shows that this does not happen here.
    EXPECT_FALSE(seen->header("Expect"));
  }
}

TEST_F(NSURLSessionTest, TheBodyIsFramedByItsOwnLengthWhateverTheRequestSays) {
  auto made = request("/echo", "POST");
  made->setHTTPBody({'a', 'b', 'c'});
  // Passed on as it stands, 999 would have the server wait for 996 bytes that never come.
  made->setValue("999", "Content-Length");
  // A length and a chunked encoding contradict each other as framing, so this one has to be
  // dropped, not sent beside the length.
  made->setValue("chunked", "Transfer-Encoding");
  auto outcome = fetch(made);
  ASSERT_FALSE(outcome.error) << outcome.error->message;
  EXPECT_EQ(asText(outcome.data), "abc");
  EXPECT_EQ(server().lastRequest()->header("Content-Length"), "3");
  EXPECT_FALSE(server().lastRequest()->header("Transfer-Encoding"));
}

// A body in memory goes out as one with the header; every size arrives
// whole and framed by its own length, from the request or an upload task
// (its own bytes or bytes it shares with the caller).
TEST_F(NSURLSessionTest, BodiesInMemoryArriveWholeWhateverTheirSize) {
  enum class From { kRequest, kUpload, kSharedUpload };
  // The sizes cover no body, a single byte, one byte past 16 KiB and a full mebibyte, so both
  // sides of a 16 KiB buffer are crossed.
  for (const size_t size : {size_t{0}, size_t{1}, size_t{16 * 1024 + 1}, size_t{1 << 20}}) {
    for (const From from : {From::kRequest, From::kUpload, From::kSharedUpload}) {
      const bool asUpload = from != From::kRequest;
      SCOPED_TRACE(std::to_string(size) + (from == From::kRequest  ? " request"
                                           : from == From::kUpload ? " upload"
                                                                   : " shared upload"));
      server().clearRequests();
      // Starting at 7 makes the first byte non-zero, so even the one-byte body differs from a
      // buffer that was never filled.
      const auto body = pattern(7, size);
      auto made = request("/echo", "POST");
      made->setValue("application/octet-stream", "Content-Type");
      auto outcome = std::make_shared<Outcome>();
      auto session = makeSession();
      if (from == From::kSharedUpload) {
        auto shared = std::make_shared<const std::vector<uint8_t>>(body);
        session->uploadTaskWithRequest(made, shared, recorder(outcome))->resume();
        shared.reset();  // the task keeps what it sends
      } else if (asUpload) {
        session->uploadTaskWithRequest(made, body, recorder(outcome))->resume();
      } else {
        made->setHTTPBody(body);
        session->dataTaskWithRequest(made, recorder(outcome))->resume();
      }
      ASSERT_TRUE(pumpUntil([&] { return outcome->done(); }));
      ASSERT_FALSE(outcome->error) << outcome->error->message;
      // Compared inside EXPECT_TRUE so that a mismatch does not print the bodies.
      EXPECT_TRUE(outcome->data == body);
      auto seen = server().lastRequest();
      ASSERT_TRUE(seen);
      EXPECT_EQ(seen->method, "POST");
      // An empty POST still states its length, as "0".
      EXPECT_EQ(seen->header("Content-Length"), std::to_string(size));
      EXPECT_TRUE(seen->body == asText(body));
    }
  }
}

// Transfers of one trust and identity take turns on the same handles: each
// goes out as its own request, with nothing of the one before (a HEAD's
// missing body, a method, a body, a field, a cancelled transfer).
TEST_F(NSURLSessionTest, EachTransferCarriesNothingOfTheOneBefore) {
  // One request and what must be seen of it on both sides. The order of the steps matters, because
  // each one is checked for traces of the step before it.
  struct Step {
    std::string method;
    std::string path;
    std::string body;
    std::optional<std::string> extraField;  // sent as "X-Extra"
    long expectedStatus;
    size_t expectedReplyBytes;
  };
  const Step steps[] = {
      // The server has no HEAD route: its 404 comes without a body.
      {"HEAD", "/bytes?size=10", "", "head", 404, 0},
      {"GET", "/bytes?size=10", "", std::nullopt, 200, 10},
      {"PUT", "/echo", "put-body", "put", 200, 8},
      {"GET", "/echo", "", std::nullopt, 200, 0},
      {"POST", "/echo", "", std::nullopt, 200, 0},
      {"DELETE", "/echo", "gone", "delete", 200, 4},
      {"GET", "/bytes?size=3", "", std::nullopt, 200, 3},
  };
  // The second round begins with the HEAD right after the cancelled PUT of the first, so the steps
  // are also tried on what a cancelled transfer leaves behind.
  for (int round = 0; round < 2; ++round) {
    for (const auto& step : steps) {
      SCOPED_TRACE(step.method + " " + step.path + " round " + std::to_string(round));
      server().clearRequests();
      auto made = request(step.path, step.method);
      if (!step.body.empty()) made->setHTTPBody({step.body.begin(), step.body.end()});
      if (step.extraField) made->setValue(step.extraField, "X-Extra");
      auto outcome = fetch(made);
      ASSERT_FALSE(outcome.error) << outcome.error->message;
      EXPECT_EQ(outcome.response->statusCode(), step.expectedStatus);
      // A GET to "/echo" right after the PUT must return 0 bytes. If the PUT's body were still
      // attached, it would return 8.
      EXPECT_EQ(outcome.data.size(), step.expectedReplyBytes);
      auto seen = server().lastRequest();
      ASSERT_TRUE(seen);
      EXPECT_EQ(seen->method, step.method);
      EXPECT_EQ(seen->body, step.body);
      // Steps without an extra field expect it to be absent, which catches one left over from the
      // step before.
      EXPECT_EQ(seen->header("X-Extra"), step.extraField);
      if (step.body.empty() && step.method != "POST" && step.method != "PUT") {
        EXPECT_FALSE(seen->header("Content-Type"));
      }
    }
    // A transfer cancelled halfway leaves its handle for the next one.
    server().injectFault("/echo", RefFault::delayedBy(std::chrono::seconds(20)));
    auto cancelled = std::make_shared<Outcome>();
    auto task = makeSession()->dataTaskWithRequest(request("/echo", "PUT"), recorder(cancelled));
    task->resume();
    // Waiting for the server's log makes sure that a running transfer is cancelled, not one yet to
    // start. The count is exact because the last step cleared the log and asked for "/bytes".
    ASSERT_TRUE(pumpUntil([&] { return server().requestsTo("/echo").size() == 1; }));
    task->cancel();
    ASSERT_TRUE(pumpUntil([&] { return cancelled->done(); }));
    EXPECT_EQ(cancelled->error->code, platform::NSURLErrorCancelled);
    // Without this the second round's requests to "/echo" would be held back as well.
    server().clearFaults();
  }
}

// The connections a transfer opened are counted by the time its completion
// runs, not only later.
TEST_F(NSURLSessionTest, ACompletionSeesTheConnectionsItsTransferOpened) {
  const auto before = NSURLSession::connectionStatistics();
  uint64_t seenInCompletion = 0;
  bool done = false;
  makeSession()
      ->dataTaskWithRequest(request("/bytes?size=5"),
                            [&](std::vector<uint8_t>, const std::shared_ptr<NSHTTPURLResponse>&,
                                const std::optional<Error>& error) {
                              EXPECT_FALSE(error);
                              // Read inside the completion, because a count that is brought up to
                              // date afterwards would also pass a check made after the wait.
                              seenInCompletion = NSURLSession::connectionStatistics().connectionsOpened;
                              done = true;
                            })
      ->resume();
  ASSERT_TRUE(pumpUntil([&] { return done; }));
  // This test's server is new: no connection to it was there to reuse.
  EXPECT_EQ(seenInCompletion - before.connectionsOpened, 1u);
}

// A sink takes a body as it arrives, or leaves it to the task, or ends the
// task; the completion holds only what the sink left.
TEST_F(NSURLSessionTest, ABodySinkTakesKeepsOrFailsThePieces) {
  using Piece = NSURLSession::BodyPiece;
  struct Case {
    const char* name;
    std::string path;
    Piece answer;
    // Bytes the sink is expected to collect. In the successful rows either this or kept is the
    // full size and the other is 0.
    size_t taken;
    size_t kept;
    std::optional<long> error;
  };
  const size_t size = 100000;
  const std::string bytes = "/bytes?size=" + std::to_string(size);
  const std::vector<Case> cases = {
      {"taken", bytes, Piece::kTaken, size, 0, std::nullopt},
      {"kept", bytes, Piece::kKeep, 0, size, std::nullopt},
      {"failed", bytes, Piece::kFailed, 0, 0, platform::NSURLErrorCannotWriteToFile},
      // A redirect's own body never reaches the sink; the final reply's does.
      {"after a redirect", "/redirect?to=%2Fbytes%3Fsize%3D" + std::to_string(size), Piece::kTaken,
       size, 0, std::nullopt},
  };
  // In the redirect row the target is percent-encoded, so that "/bytes?size=100000" travels as one
  // query value and its own "?" and "=" are not read as part of the outer query.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> taken;
    std::vector<long> statuses;
    auto outcome = std::make_shared<Outcome>();
    makeSession()
        ->dataTaskWithRequest(
            request(c.path),
            [&](const NSHTTPURLResponse& response, const uint8_t* data, size_t length) {
              // The sink runs off the main thread and the completion on it, so the test looks at
              // what the sink collected after the completion has run.
              EXPECT_FALSE(platform::isMainThread());
              statuses.push_back(response.statusCode());
              if (c.answer == Piece::kTaken) taken.insert(taken.end(), data, data + length);
              return c.answer;
            },
            recorder(outcome))
        ->resume();
    ASSERT_TRUE(pumpUntil([&] { return outcome->done(); }));
    if (c.error) {
      ASSERT_TRUE(outcome->error);
      EXPECT_EQ(outcome->error->code, *c.error);
      // For a failed sink the error is the result, so the sizes are not compared.
      continue;
    }
    ASSERT_FALSE(outcome->error) << outcome->error->message;
    EXPECT_EQ(taken.size(), c.taken);
    EXPECT_EQ(outcome->data.size(), c.kept);
    const auto whole = pattern(0, size);
    // Picks whichever side holds the body and checks the bytes too, since a right size alone would
    // miss pieces in the wrong order.
    EXPECT_TRUE((c.taken ? taken : outcome->data) == whole);
    ASSERT_FALSE(statuses.empty());
    // A 302 in this list would mean that the redirect's "moved" had reached the sink.
    for (long status : statuses) EXPECT_EQ(status, 200);
  }
}

TEST_F(NSURLSessionTest, RepliesOfEveryStatusAreRepliesWithTheirBodyAndFields) {
  server().injectFault("/echo", RefFault::withStatus(500, RefFault::Body::NotJSON));
  auto outcome = fetch(request("/echo"));
  // An HTTP error status is still an answer: the error stays empty and the caller has to look at
  // the status.
  EXPECT_FALSE(outcome.error);
  EXPECT_EQ(outcome.response->statusCode(), 500);
  EXPECT_EQ(outcome.response->MIMEType(), "text/html");
  EXPECT_NE(asText(outcome.data).find("<html>"), std::string::npos);
  EXPECT_EQ(outcome.response->URL()->absoluteString(), server().url("/echo"));
}

TEST_F(NSURLSessionTest, RedirectsAreFollowedOrStoppedAtTheRedirectReply) {
  const std::string target = server().url("/echo");
  // Followed: the reply is the target's.
  auto followed = fetch(request("/redirect?to=" + target));
  ASSERT_FALSE(followed.error) << followed.error->message;
  EXPECT_EQ(followed.response->statusCode(), 200);
  // The response carries the URL that finally answered, not the one first asked for.
  EXPECT_EQ(followed.response->URL()->absoluteString(), target);
  EXPECT_EQ(server().requestsTo("/echo").size(), 1u);

  // Refused by the task's handler: the redirect reply itself, once, and the
  // target is never asked.
  server().clearRequests();
  auto session = makeSession();
  auto outcome = std::make_shared<Outcome>();
  auto task = session->dataTaskWithRequest(request("/redirect?to=" + target), recorder(outcome));
  std::atomic<int> asked{0};
  std::string location;
  task->setRedirectHandler([&](const NSHTTPURLResponse& response, std::shared_ptr<NSURLRequest>) {
    ++asked;
    location = response.valueForHTTPHeaderField("Location").value_or("");
    // A null request means "do not follow" and makes the redirect reply the task's result.
    return std::shared_ptr<NSURLRequest>();
  });
  task->resume();
  ASSERT_TRUE(pumpUntil([&] { return outcome->done(); }));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(location, target);
  EXPECT_FALSE(outcome->error);
  EXPECT_EQ(outcome->response->statusCode(), 302);
  // The body of the stopped redirect is delivered like that of any other reply.
  EXPECT_EQ(asText(outcome->data), "moved");
  EXPECT_TRUE(server().requestsTo("/echo").empty());
}

// Refuses through the delegate what the test above refuses through the task's handler. The answer
// goes through a completion here and not through a return value.
class RedirectRefuser : public NSURLSessionDelegate {
 public:
  void willPerformHTTPRedirection(
      NSURLSession&,
      NSURLSessionTask&,
      const NSHTTPURLResponse& response,
      std::shared_ptr<NSURLRequest>,
      std::function<void(std::shared_ptr<NSURLRequest>)> completion) override {
    onMain = platform::isMainThread();
    locations.push_back(response.valueForHTTPHeaderField("Location").value_or(""));
    // The task waits for this call; null keeps it at the redirect reply.
    completion(nullptr);
  }
  std::vector<std::string> locations;
  bool onMain = false;
};

TEST_F(NSURLSessionTest, TheDelegateDecidesRedirectsOnItsQueue) {
  auto delegate = std::make_shared<RedirectRefuser>();
  auto outcome =
      fetch(request("/redirect?to=" + server().url("/echo")), makeSession(nullptr, delegate));
  // The 302 itself reaches the completion, as it does with the handler.
  EXPECT_EQ(outcome.response->statusCode(), 302);
  EXPECT_EQ(delegate->locations, std::vector<std::string>{server().url("/echo")});
  EXPECT_TRUE(delegate->onMain);
  EXPECT_TRUE(server().requestsTo("/echo").empty());
}

TEST_F(NSURLSessionTest, RedirectsKeepOrDropTheBodyAndCredentialsByStatusAndOrigin) {
  struct Case {
    int status;
    std::string host;  // of the target
    std::string expectedMethod;
    std::string expectedBody;
    bool cookieKept;
  };
  const Case cases[] = {
      {302, "127.0.0.1", "GET", "", true},
      {303, "127.0.0.1", "GET", "", true},
      {307, "127.0.0.1", "POST", "payload", true},
      {308, "127.0.0.1", "POST", "payload", true},
      // Another origin never gets the first one's cookie (nor the body:
      // NSURLSessionHostileHostTest).
      {302, "localhost", "GET", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.host);
    server().clearRequests();
    auto made = request(
        "/redirect?status=" + std::to_string(c.status) + "&to=" + server().url("/echo", c.host),
        "POST");
    made->setValue("X-VANTOR-SESS-ID=s1", "Cookie");
    made->setValue("text/plain", "Content-Type");
    made->setHTTPBody({'p', 'a', 'y', 'l', 'o', 'a', 'd'});
    auto outcome = fetch(made);
    ASSERT_FALSE(outcome.error) << outcome.error->message;
    auto echoed = server().requestsTo("/echo");
    // Fatal, because echoed[0] is read below. The count also shows that the redirect was followed
    // just once.
    ASSERT_EQ(echoed.size(), 1u);
    EXPECT_EQ(echoed[0].method, c.expectedMethod);
    EXPECT_EQ(echoed[0].body, c.expectedBody);
    // In the "localhost" row the request does arrive, as a GET, but without the cookie; a refusal
    // to follow would have failed the count above.
    EXPECT_EQ(echoed[0].cookie("X-VANTOR-SESS-ID").has_value(), c.cookieKept);
  }
}

TEST_F(NSURLSessionTest, UploadsAFileInStepsWithProgressAndTheDelegateSeesEachStep) {
  // Adds up the steps and keeps the last running total. Both must come to the file's size, which
  // would not hold if a step were reported twice or left out.
  class Counter : public NSURLSessionDelegate {
   public:
    void didSendBodyData(NSURLSession&,
                         NSURLSessionTask&,
                         int64_t now,
                         int64_t total,
                         int64_t) override {
      steps += now;
      last = total;
    }
    int64_t steps = 0;
    int64_t last = 0;
  };
  // 3145745 bytes: large enough for several steps, and the odd 17 bytes leave a last piece that
  // fills no round block.
  const size_t size = 3 * 1024 * 1024 + 17;
  const auto file = writePatternFile("upload.bin", size);
  auto delegate = std::make_shared<Counter>();
  auto session = makeSession(nullptr, delegate);
  auto outcome = std::make_shared<Outcome>();
  auto task = session->uploadTaskWithRequestFromFile(request("/echo", "POST"), file.string(),
                                                     recorder(outcome));
  int64_t sum = 0;
  int64_t lastTotal = 0;
  int64_t expected = 0;
  int calls = 0;
  bool progressOnMain = true;
  // The handler and the delegate are both set, and both must be told; one does not replace the
  // other.
  task->setUploadProgressHandler([&](int64_t now, int64_t total, int64_t totalExpected) {
    ++calls;
    sum += now;
    lastTotal = total;
    expected = totalExpected;
    progressOnMain = progressOnMain && platform::isMainThread();
    EXPECT_FALSE(outcome->done());  // progress comes before the end
  });
  task->resume();
  ASSERT_TRUE(pumpUntil([&] { return outcome->done(); }));
  ASSERT_FALSE(outcome->error) << outcome->error->message;
  // More than one call is what proves that progress is reported in steps and not once at the end.
  EXPECT_GT(calls, 1);
  EXPECT_EQ(sum, static_cast<int64_t>(size));
  EXPECT_EQ(lastTotal, static_cast<int64_t>(size));
  EXPECT_EQ(expected, static_cast<int64_t>(size));
  EXPECT_TRUE(progressOnMain);
  EXPECT_EQ(delegate->steps, static_cast<int64_t>(size));
  EXPECT_EQ(delegate->last, static_cast<int64_t>(size));
  EXPECT_EQ(outcome->data, pattern(0, size));
  // The task's own counter agrees with the reported steps and stays readable after the end.
  EXPECT_EQ(task->countOfBytesSent(), static_cast<int64_t>(size));
}

TEST_F(NSURLSessionTest, AnUploadOfPartOfAFileSendsJustThosePartsBytes) {
  const size_t size = 2 * 1024 * 1024 + 11;
  const auto file = writePatternFile("upload-part.bin", size);
  struct Case {
    const char* name;
    // Offset and length are what the caller asks for; sentFrom and sent are what the file can
    // give.
    int64_t offset;
    int64_t length;
    size_t sentFrom;
    size_t sent;
  };
  const int64_t whole = static_cast<int64_t>(size);
  const Case cases[] = {
      {"a middle part", 1024 * 1024 - 3, 65536 + 5, 1024 * 1024 - 3, 65536 + 5},
      {"a last part the file ends in", whole - 100, 4096, size - 100, 100},
      {"a part after the end", whole + 10, 4096, size, 0},
      {"the whole file", 0, whole, 0, size},
  };
  // A part is cut at the end of the file. The last 100 bytes asked for as 4096 send 100, and an
  // offset of 2097173 in a file of 2097163 bytes sends an empty body without an error.
  auto session = makeSession();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto outcome = std::make_shared<Outcome>();
    auto task = session->uploadTaskWithRequestFromFile(request("/echo", "POST"), file.string(),
                                                       c.offset, c.length, recorder(outcome));
    task->resume();
    ASSERT_TRUE(pumpUntil([&] { return outcome->done(); }));
    ASSERT_FALSE(outcome->error) << outcome->error->message;
    EXPECT_EQ(outcome->data, pattern(c.sentFrom, c.sent));
    // Counts the bytes really sent, so 100 and not 4096 in the row whose part runs past the end.
    EXPECT_EQ(task->countOfBytesSent(), static_cast<int64_t>(c.sent));
  }
}

TEST_F(NSURLSessionTest, AnUploadFromAMissingFileFailsWithoutSending) {
  auto outcome = std::make_shared<Outcome>();
  makeSession()
      ->uploadTaskWithRequestFromFile(request("/echo", "POST"), "/nonexistent/file",
                                      recorder(outcome))
      ->resume();
  ASSERT_TRUE(pumpUntil([&] { return outcome->done(); }));
  ASSERT_TRUE(outcome->error);
  // A file that cannot be opened has its own code, different from the one a failing body sink
  // gives.
  EXPECT_EQ(outcome->error->code, platform::NSURLErrorCannotOpenFile);
  EXPECT_TRUE(server().requestsTo("/echo").empty());
}

TEST_F(NSURLSessionTest, DownloadsToAFileWithProgressAndRemovesTheFileAfterTheCompletion) {
  const size_t size = 1024 * 1024 + 5;
  auto session = makeSession();
  bool done = false;
  std::string location;
  std::vector<uint8_t> content;
  std::optional<Error> error;
  auto task = session->downloadTaskWithRequest(
      request("/bytes?size=" + std::to_string(size)),
      [&](const std::optional<std::string>& file,
          const std::shared_ptr<NSHTTPURLResponse>& response, const std::optional<Error>& failure) {
        // Set before the fatal checks: inside a lambda these leave only the lambda, and the wait
        // below would otherwise run to its limit.
        done = true;
        error = failure;
        ASSERT_TRUE(file);
        EXPECT_EQ(response->statusCode(), 200);
        location = *file;
        // The file has to be read here, since it is gone once the completion has returned. A
        // caller that wants to keep it must copy or move it now.
        std::ifstream in(*file, std::ios::binary);
        content.assign(std::istreambuf_iterator<char>(in), {});
      });
  int64_t sum = 0;
  int64_t expected = 0;
  task->setDownloadProgressHandler([&](int64_t now, int64_t, int64_t totalExpected) {
    sum += now;
    expected = totalExpected;
  });
  task->resume();
  ASSERT_TRUE(pumpUntil([&] { return done; }));
  ASSERT_FALSE(error);
  EXPECT_EQ(content, pattern(0, size));
  EXPECT_EQ(sum, static_cast<int64_t>(size));
  EXPECT_EQ(expected, static_cast<int64_t>(size));
  // By the time the wait has ended the file is removed, without any call from the test.
  EXPECT_FALSE(std::filesystem::exists(location));
}

TEST_F(NSURLSessionTest, ARangeRequestGetsThoseBytes) {
  auto made = request("/bytes?size=1000");
  // Both ends of an HTTP range are inclusive, so 100-149 means 50 bytes, which is pattern(100,
  // 50).
  made->setValue("bytes=100-149", "Range");
  made->setValue("bytes=100-149", "x-vantorws-range");
  auto outcome = fetch(made);
  ASSERT_FALSE(outcome.error);
  EXPECT_EQ(outcome.response->statusCode(), 206);
  EXPECT_EQ(outcome.data, pattern(100, 50));
  // A field the transport does not know arrives unchanged beside the standard one.
  EXPECT_EQ(server().lastRequest()->header("x-vantorws-range"), "bytes=100-149");
}

TEST_F(NSURLSessionTest, TransportFailuresBecomeURLErrors) {
  struct Case {
    const char* name;
    RefFault fault;
    // In seconds. In the last row 0.3 is far below the 20-second delay, so the time-out is sure to
    // come first.
    double timeout;
    long code;
  };
  const Case cases[] = {
      {"truncated body", RefFault::withBody(RefFault::Body::Truncated), 10,
       platform::NSURLErrorNetworkConnectionLost},
      {"dropped connection", RefFault::dropped(), 10, platform::NSURLErrorNetworkConnectionLost},
      {"time-out", RefFault::delayedBy(std::chrono::seconds(20)), 0.3,
       platform::NSURLErrorTimedOut},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().injectFault("/v2/system/get_publickey", c.fault);
    auto made = request("/v2/system/get_publickey?S=");
    made->setTimeoutInterval(c.timeout);
    auto outcome = fetch(made);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain, platform::NSURLErrorDomain);
    EXPECT_EQ(outcome.error->code, c.code) << outcome.error->message;
    EXPECT_FALSE(outcome.error->message.empty());
    EXPECT_TRUE(outcome.data.empty());
    // A reply that breaks off midway gives neither its bytes nor its header, so a caller cannot
    // take half a body for a whole one.
    EXPECT_FALSE(outcome.response);
    EXPECT_EQ(outcome.calls, 1);
  }
}

TEST_F(NSURLSessionTest, RequestsThatCannotGoOutFailAtOnce) {
  // A port nothing listens on: bind one and let it go.
  int closedPort = 0;
  {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port was left at 0, so the system picks a free one; getsockname then tells which.
    // Closing the socket afterwards leaves a port that refuses connections.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), length), 0);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    closedPort = ntohs(address.sin_port);
    close(fd);
  }
  struct Case {
    std::string url;
    long code;
  };
  const Case cases[] = {
      {"ftp://127.0.0.1/file", platform::NSURLErrorUnsupportedURL},
      {"http://127.0.0.1:" + std::to_string(closedPort) + "/x",
       platform::NSURLErrorCannotConnectToHost},
  };
  // The first row fails because of its scheme, the second when it tries to connect.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto outcome = fetch(request(c.url));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, c.code) << outcome.error->message;
  }
  // No request at all: what a text that is no URL leaves.
  auto none = fetch(nullptr);
  ASSERT_TRUE(none.error);
  EXPECT_EQ(none.error->code, platform::NSURLErrorBadURL);

  // No flag is set, so the device counts as unreachable. The server is still running, which means
  // the failure comes from the flags and not from the network.
  platform::SCNetworkReachability::setDeviceFlags(platform::SCNetworkReachability::Flags{0});
  auto offline = fetch(request("/echo"));
  ASSERT_TRUE(offline.error);
  EXPECT_EQ(offline.error->code, platform::NSURLErrorNotConnectedToInternet);
  EXPECT_TRUE(server().requestsTo("/echo").empty());
}

TEST_F(NSURLSessionTest, CancelEndsARunningTaskOnceAsCancelled) {
  server().injectFault("/echo", RefFault::delayedBy(std::chrono::seconds(20)));
  auto session = makeSession();
  auto outcome = std::make_shared<Outcome>();
  auto task = session->dataTaskWithRequest(request("/echo"), recorder(outcome));
  task->resume();
  // The server has the request but holds its reply back, so the cancel meets a transfer under way.
  ASSERT_TRUE(pumpUntil([&] { return server().requestsTo("/echo").size() == 1; }));
  task->cancel();
  // The second cancel must change nothing; the count of calls below shows that it brings no second
  // completion.
  task->cancel();
  ASSERT_TRUE(pumpUntil([&] { return outcome->done(); }));
  // Runs whatever is still queued, so a second completion would have been counted by now.
  qktest::pumpUntilIdle();
  EXPECT_EQ(outcome->calls, 1);
  ASSERT_TRUE(outcome->error);
  EXPECT_EQ(outcome->error->code, platform::NSURLErrorCancelled);
  EXPECT_EQ(task->state(), NSURLSessionTask::State::Completed);

  // Cancelled before it started: nothing is sent.
  auto never = std::make_shared<Outcome>();
  auto unstarted = session->dataTaskWithRequest(request("/bytes?size=10"), recorder(never));
  // A task that was never resumed still reports its end when it is cancelled, so a caller waiting
  // for the completion is not left hanging.
  unstarted->cancel();
  ASSERT_TRUE(pumpUntil([&] { return never->done(); }));
  EXPECT_EQ(never->error->code, platform::NSURLErrorCancelled);
  EXPECT_TRUE(server().requestsTo("/bytes").empty());
}

TEST_F(NSURLSessionTest, ASynchronousSendBlocksOnlyItsThreadAndNeverWaitsOnTheMainQueue) {
  auto session = makeSession();
  auto result = std::make_shared<NSURLSession::SynchronousResult>();
  auto made = request("/bytes?size=100");
  // The main queue is not pumped while the background send runs.
  ASSERT_TRUE(qktest::finishWithin(std::chrono::seconds(10), {[session, made, result] {
                                     *result = session->sendSynchronousRequest(made);
                                   }}));
  ASSERT_FALSE(result->error);
  EXPECT_EQ(result->response->statusCode(), 200);
  EXPECT_EQ(result->data, pattern(0, 100));

  // While one waits for a slow reply, the main queue keeps running.
  server().injectFault("/echo", RefFault::delayedBy(std::chrono::milliseconds(300)));
  std::atomic<bool> sent{false};
  std::shared_ptr<NSURLSessionTask> running;
  // Guards running, which the sending thread writes through the callback and this thread reads at
  // the end.
  std::mutex mutex;
  std::thread sender([&, session] {
    // The callback hands out the task behind the blocking call, which gives another thread a way
    // to reach it.
    auto slow = session->sendSynchronousRequest(request("/echo"), [&](const auto& task) {
      std::lock_guard lock(mutex);
      running = task;
    });
    EXPECT_FALSE(slow.error);
    sent = true;
  });
  bool ticked = false;
  platform::DispatchQueue::main().async([&] { ticked = true; });
  EXPECT_TRUE(pumpUntil([&] { return ticked; }));
  // Keeps pumping until the send is over and only then joins, so the main queue stays live for the
  // whole length of the slow reply.
  EXPECT_TRUE(pumpUntil([&] { return sent.load(); }));
  sender.join();
  std::lock_guard lock(mutex);
  EXPECT_TRUE(running);
}

// A delegate of its own sees the data and the end of tasks made without a
// completion, and is let go once an invalidated session's tasks have ended.
TEST_F(NSURLSessionTest, TheDelegateTakesTheDataAndEndOfTasksWithoutACompletion) {
  // Gathers the pieces in the order they come and counts the ends, so a lost piece and a second
  // end would both show.
  class Collector : public NSURLSessionDelegate {
   public:
    void didReceiveData(NSURLSession&,
                        platform::NSURLSessionDataTask&,
                        const std::vector<uint8_t>& data) override {
      received.insert(received.end(), data.begin(), data.end());
    }
    void didCompleteWithError(NSURLSession&,
                              NSURLSessionTask&,
                              const std::optional<Error>& error) override {
      ++ended;
      lastError = error;
    }
    std::vector<uint8_t> received;
    int ended = 0;
    std::optional<Error> lastError;
  };
  auto delegate = std::make_shared<Collector>();
  auto session = makeSession(nullptr, delegate);
  // Made without a completion, so the data and the end go to the delegate instead.
  session->dataTaskWithRequest(request("/bytes?size=100000"))->resume();
  ASSERT_TRUE(pumpUntil([&] { return delegate->ended == 1; }));
  EXPECT_FALSE(delegate->lastError);
  EXPECT_EQ(delegate->received, pattern(0, 100000));

  session->finishTasksAndInvalidate();
  // With no task left, the session has let go of its delegate; the test's own pointer is what
  // keeps the object alive from here on.
  EXPECT_FALSE(session->delegate());
  auto late = std::make_shared<Outcome>();
  session->dataTaskWithRequest(request("/echo"), recorder(late))->resume();
  ASSERT_TRUE(pumpUntil([&] { return late->done(); }));
  ASSERT_TRUE(late->error);
  // A task resumed on an invalidated session does not stay silent: it ends as cancelled, and
  // nothing is sent.
  EXPECT_EQ(late->error->code, platform::NSURLErrorCancelled);
  EXPECT_TRUE(server().requestsTo("/echo").empty());
}

// Invalidation refuses only what is resumed later: a task resumed just before
// it, whose transfer the network thread has not begun yet, still runs whole.
TEST_F(NSURLSessionTest, ATaskResumedBeforeFinishTasksAndInvalidateCompletesWithItsData) {
  // Whether the network thread has begun the transfer when the session is invalidated depends on
  // timing, so one pass could miss the critical order; twenty make that less likely.
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    auto session = makeSession();
    auto outcome = std::make_shared<Outcome>();
    auto task = session->dataTaskWithRequest(request("/bytes?size=5000"), recorder(outcome));
    task->resume();
    session->finishTasksAndInvalidate();
    ASSERT_TRUE(pumpUntil([&] { return outcome->done(); }));
    ASSERT_FALSE(outcome->error) << outcome->error->message;
    EXPECT_EQ(outcome->data, pattern(0, 5000));
    EXPECT_EQ(task->state(), NSURLSessionTask::State::Completed);

    // A task made before but resumed after is refused.
    auto late = std::make_shared<Outcome>();
    auto waiting = makeSession();
    auto made = waiting->dataTaskWithRequest(request("/bytes?size=10"), recorder(late));
    // The order of these two calls is all that differs from the first half: here the task is
    // resumed after the invalidation and must be refused, although it was made before.
    waiting->finishTasksAndInvalidate();
    made->resume();
    ASSERT_TRUE(pumpUntil([&] { return late->done(); }));
    ASSERT_TRUE(late->error);
    EXPECT_EQ(late->error->code, platform::NSURLErrorCancelled);
  }
}

TEST_F(NSURLSessionTest, ASynchronousSendOnTheMainThreadIsAProgrammingError) {
  auto session = makeSession();
  auto made = request("/echo");
  // Caught as a misuse at the call instead of blocking the thread that runs the main queue. The
  // second argument is text expected in the message.
  QK_EXPECT_PROGRAMMING_ERROR(session->sendSynchronousRequest(made), "main thread");
}

TEST_F(NSURLSessionTest, ReplyCookiesGoToTheSharedStorageAndBackToTheirServer) {
  auto session = makeSession();
  fetch(request("/cookie?name=S&value=csrf1"), session);
  auto stored = platform::NSHTTPCookieStorage::sharedHTTPCookieStorage().cookies();
  // Exactly one, since set-up emptied the storage. Fatal because stored[0] is read below.
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]->name(), "S");
  EXPECT_EQ(stored[0]->value(), "csrf1");
  // The reply named no domain, so the cookie belongs to the host that sent it, without the port.
  EXPECT_EQ(stored[0]->domain(), "127.0.0.1");

  fetch(request("/echo"), session);
  // The cookie travels by itself: the request was built without any cookie field.
  EXPECT_EQ(server().lastRequest()->cookie("S"), "csrf1");
  // A request with a cookie field of its own sends only that.
  auto own = request("/echo");
  // An own field replaces the stored cookies and is not merged with them, so a caller that sets
  // one has to list everything it wants sent.
  own->setValue("language=en", "Cookie");
  fetch(own, session);
  EXPECT_FALSE(server().lastRequest()->cookie("S"));
  // Another host does not get it.
  fetch(request(server().url("/echo", "localhost")), session);
  EXPECT_FALSE(server().lastRequest()->cookie("S"));
}

}  // namespace nsurlsession_test
