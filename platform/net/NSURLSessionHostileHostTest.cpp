/*
 * Runs HTTP and HTTPS exchanges against test servers that redirect, trickle or overfill, and
 * checks what a session sends on, when it gives up and how much body it accepts. The fixture
 * starts the hosts, and its fetch helper builds a session, lets the test attach handlers before
 * the task resumes, pumps the main queue until the completion has run and returns a copy of the
 * result. The tests then compare two views: the result as the client saw it, and the servers'
 * request logs as proof of what left the client.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/foundation/NSURL.h"
#include "platform/net/NSURLError.h"
#include "platform/net/NSURLSession.h"
#include "testing/HostileHTTPServer.h"
#include "testing/RunLoop.h"

namespace nsurlsession_hostile_test {

using platform::Error;
using platform::NSHTTPURLResponse;
using platform::NSURL;
using platform::NSURLRequest;
using platform::NSURLSession;
using platform::NSURLSessionConfiguration;
using platform::NSURLSessionTask;
using SteadyClock = std::chrono::steady_clock;

struct Outcome {
  bool done = false;
  std::vector<uint8_t> data;
  std::shared_ptr<NSHTTPURLResponse> response;
  std::optional<Error> error;
  // Gives 0 for a task that ended without an error, so a table can write success and failure in
  // one column.
  long code() const { return error ? error->code : 0; }
};

class NSURLSessionHostileHostTest : public testing::Test {
 protected:
  // A fatal assertion here keeps the test body from running against hosts that did not start.
  void SetUp() override { ASSERT_TRUE(hosts.start()); }

  // Trusts the secure host; says that "X-Session" holds a credential.
  std::shared_ptr<NSURLSessionConfiguration> configuration() {
    auto made = NSURLSessionConfiguration::defaultSessionConfiguration();
    made->additionalTrustedCertificatesFile = hosts.certificateFile();
    made->credentialHeaderFields = {"X-Session"};
    // Only the request's own cookies, none from the shared storage.
    made->HTTPShouldSetCookies = false;
    return made;
  }

  static std::shared_ptr<NSURLRequest> request(const std::string& url,
                                               const std::string& method = "GET") {
    auto made = NSURLRequest::requestWithURL(NSURL::URLWithString(url));
    made->setHTTPMethod(method);
    return made;
  }

  // Runs the task (set up by `prepare` before it resumes) to its end.
  Outcome fetch(const std::shared_ptr<NSURLRequest>& made,
                std::shared_ptr<NSURLSessionConfiguration> config = nullptr,
                const std::function<void(NSURLSessionTask&)>& prepare = {}) {
    // The completion is delivered on the main queue, so it can run only while fetch pumps that
    // queue below.
    auto session = NSURLSession::sessionWithConfiguration(config ? config : configuration(),
                                                          nullptr, NSURLSession::mainQueue());
    // Shared with the completion by value, so the completion still has something to write to if
    // the wait below gives up first.
    auto outcome = std::make_shared<Outcome>();
    auto task = session->dataTaskWithRequest(
        made,
        [outcome](std::vector<uint8_t> data, const std::shared_ptr<NSHTTPURLResponse>& response,
                  const std::optional<Error>& error) {
          outcome->done = true;
          outcome->data = std::move(data);
          outcome->response = response;
          outcome->error = error;
        });
    // Handlers go in before resume; set later, they could miss the redirect or the reply header
    // they are meant to answer.
    if (prepare) prepare(*task);
    task->resume();
    // A non-fatal check, because fetch returns a value; after a failed wait the caller gets an
    // Outcome with done still false.
    EXPECT_TRUE(qktest::pumpUntil([&] { return outcome->done; }));
    return *outcome;
  }

  qktest::HostileHosts hosts;
};

TEST_F(NSURLSessionHostileHostTest, RedirectsKeepCredentialsAndBodiesWithTheirOrigin) {
  // Names the relation between the redirecting host and the target. Other is a second host, and
  // the last two change the scheme between the home host and the secure one.
  enum Target { Same, Other, PlainFromSecure, SecureFromPlain };
  struct Case {
    const char* name;
    int status;
    const char* method;
    Target target;
    long error;  // 0: followed
    const char* methodSeen;
    // Whether the form arrives at the target. It does so only in the two rows where 307 or 308
    // stays on the same origin.
    bool bodySeen;
    bool credentialsSeen;
  } cases[] = {
      {"307 at home keeps all", 307, "POST", Same, 0, "POST", true, true},
      {"308 at home keeps all", 308, "POST", Same, 0, "POST", true, true},
      {"302 at home goes on as GET", 302, "POST", Same, 0, "GET", false, true},
      {"307 to another origin would resend the body", 307, "POST", Other,
       platform::NSURLErrorRequestBodyStreamExhausted, nullptr, false, false},
      {"308 to another origin would resend the body", 308, "POST", Other,
       platform::NSURLErrorRequestBodyStreamExhausted, nullptr, false, false},
      {"303 to another origin: GET without credentials", 303, "POST", Other, 0, "GET", false,
       false},
      {"302 to another origin: GET without credentials", 302, "POST", Other, 0, "GET", false,
       false},
      {"307 GET to another origin: without credentials", 307, "GET", Other, 0, "GET", false, false},
      {"https to http is refused", 302, "GET", PlainFromSecure,
       platform::NSURLErrorAppTransportSecurityRequiresSecureConnection, nullptr, false, false},
      {"https to http is refused with a body too", 307, "POST", PlainFromSecure,
       platform::NSURLErrorAppTransportSecurityRequiresSecureConnection, nullptr, false, false},
      {"http to https is another origin", 302, "GET", SecureFromPlain, 0, "GET", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hosts.clearRequests();
    // The redirect starts at home except for PlainFromSecure, which starts at the secure host and
    // points back home.
    qktest::HostileHTTPServer& from = c.target == PlainFromSecure ? hosts.secure() : hosts.home();
    qktest::HostileHTTPServer& to = c.target == Same              ? hosts.home()
                                    : c.target == Other           ? hosts.other()
                                    : c.target == SecureFromPlain ? hosts.secure()
                                                                  : hosts.home();
    auto made = request(from.redirectURL(c.status, to.url("/echo")), c.method);
    made->setValue("X-SESS=s1", "Cookie");
    made->setValue("Bearer t", "Authorization");
    // Written in lower case while the configuration lists "X-Session", so the match has to ignore
    // case, as HTTP field names do.
    made->setValue("s1", "x-session");
    // A plain field as the control: it must survive where the credentials are dropped, which shows
    // that fields are removed by kind and not wholesale.
    made->setValue("trace-1", "X-Trace");
    if (std::string(c.method) == "POST") {
      made->setValue("application/x-www-form-urlencoded", "Content-Type");
      const std::string form = "password=secret&S=csrf";
      made->setHTTPBody(std::vector<uint8_t>(form.begin(), form.end()));
    }
    auto outcome = fetch(made);
    // The path separates the two hops, since for Same the redirect request and the followed one
    // are logged by one server.
    auto seen = to.requestsTo("/echo");
    if (c.error) {
      ASSERT_TRUE(outcome.error);
      EXPECT_EQ(outcome.error->code, c.error) << outcome.error->message;
      // The message must name the refused target, not just the address first asked for.
      EXPECT_NE(outcome.error->message.find(to.url("/echo")), std::string::npos)
          << outcome.error->message;
      // The refusal has to come before anything is sent; an error raised after the target had the
      // request would be too late.
      EXPECT_TRUE(seen.empty());
      continue;
    }
    ASSERT_FALSE(outcome.error) << outcome.error->message;
    // Fatal, because the lines below index seen[0].
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, c.methodSeen);
    EXPECT_EQ(seen[0].body, c.bodySeen ? "password=secret&S=csrf" : "");
    EXPECT_EQ(seen[0].header("Cookie").has_value(), c.credentialsSeen);
    EXPECT_EQ(seen[0].header("Authorization").has_value(), c.credentialsSeen);
    EXPECT_EQ(seen[0].header("X-Session").has_value(), c.credentialsSeen);
    EXPECT_EQ(seen[0].header("X-Trace"), "trace-1");
  }
}

TEST_F(NSURLSessionHostileHostTest, TheRulesHoldForWhatARedirectHandlerAnswers) {
  // A handler that sends the body on to another origin all the same.
  const std::string target = hosts.other().url("/echo");
  // Left alone, a 302 would turn this POST into a GET without a body and be followed, as in the
  // table above. The handler's replacement request is what brings the body back.
  auto made = request(hosts.home().redirectURL(302, target), "POST");
  made->setHTTPBody({'a', '=', '1'});
  auto outcome = fetch(made, nullptr, [&](NSURLSessionTask& task) {
    task.setRedirectHandler([target](const NSHTTPURLResponse&, std::shared_ptr<NSURLRequest>) {
      auto forced = request(target, "POST");
      forced->setHTTPBody({'a', '=', '1'});
      return forced;
    });
  });
  EXPECT_EQ(outcome.code(), platform::NSURLErrorRequestBodyStreamExhausted);
  EXPECT_TRUE(hosts.other().requestsTo("/echo").empty());

  // An upload task's own body counts as well.
  auto session =
      NSURLSession::sessionWithConfiguration(configuration(), nullptr, NSURLSession::mainQueue());
  std::optional<Error> uploadError;
  bool uploaded = false;
  // The request carries no body here: the byte 'b' belongs to the task. With 307 the method and
  // body would be repeated, so the check has to look at the task's body too.
  session
      ->uploadTaskWithRequest(request(hosts.home().redirectURL(307, target), "POST"), {'b'},
                              [&](std::vector<uint8_t>, const std::shared_ptr<NSHTTPURLResponse>&,
                                  const std::optional<Error>& error) {
                                uploaded = true;
                                uploadError = error;
                              })
      ->resume();
  ASSERT_TRUE(qktest::pumpUntil([&] { return uploaded; }));
  ASSERT_TRUE(uploadError);
  EXPECT_EQ(uploadError->code, platform::NSURLErrorRequestBodyStreamExhausted);
  EXPECT_TRUE(hosts.other().requestsTo("/echo").empty());
}

TEST_F(NSURLSessionHostileHostTest, AReplyThatTricklesInEndsAtTheWholeExchangesDeadline) {
  // One byte every 20 ms never lets the 0.25 s idle time-out pass; 400
  // bytes would take eight seconds.
  auto config = configuration();
  // In seconds, like the idle limit. At one byte per 20 ms about 20 of the 400 bytes can arrive
  // before 0.4 s are over.
  config->timeoutIntervalForResource = 0.4;
  auto slow = request(hosts.home().url("/trickle?bytes=400&every=20"));
  slow->setTimeoutInterval(0.25);
  const auto began = SteadyClock::now();
  auto outcome = fetch(slow, config);
  EXPECT_EQ(outcome.code(), platform::NSURLErrorTimedOut);
  // Four seconds lies well above the 0.4 s deadline and well below the eight seconds of the full
  // reply, so a slow machine passes and a missing deadline does not.
  EXPECT_LT(SteadyClock::now() - began, std::chrono::seconds(4));
  // Bytes that came in before the deadline are dropped, not handed over as a short body.
  EXPECT_TRUE(outcome.data.empty());

  // The deadline counts the redirects before the reply.
  auto redirected =
      request(hosts.home().redirectURL(302, hosts.home().url("/trickle?bytes=400&every=20")));
  redirected->setTimeoutInterval(0.25);
  auto afterRedirect = fetch(redirected, config);
  EXPECT_EQ(afterRedirect.code(), platform::NSURLErrorTimedOut)
      << (afterRedirect.response ? afterRedirect.response->description() : "no reply");

  // A synchronous send ends there too.
  std::optional<Error> synchronous;
  // A synchronous send is refused on the main thread, so it gets its own. The join makes the
  // result readable without a lock and shows that the send needs no pumping of the main queue.
  std::thread background([&] {
    auto session = NSURLSession::sessionWithConfiguration(config);
    synchronous = session->sendSynchronousRequest(slow).error;
  });
  background.join();
  ASSERT_TRUE(synchronous);
  EXPECT_EQ(synchronous->code, platform::NSURLErrorTimedOut);

  // A short trickle within both limits is a reply.
  auto quick = request(hosts.home().url("/trickle?bytes=16&every=5"));
  quick->setTimeoutInterval(0.25);
  // Sixteen bytes at 5 ms take about 80 ms, inside both the 0.25 s idle limit and these 5 s.
  config->timeoutIntervalForResource = 5;
  auto whole = fetch(quick, config);
  ASSERT_FALSE(whole.error) << whole.error->message;
  EXPECT_EQ(std::string(whole.data.begin(), whole.data.end()), R"({"pad":"xxxxxx"})");
}

TEST_F(NSURLSessionHostileHostTest, ABodyBeyondTheTasksLimitEndsItBeforeItIsHeld) {
  struct Case {
    const char* path;
    // An empty optional means no limit, which differs from a limit of 0.
    std::optional<int64_t> limit;
    long error;
    size_t size;  // of the body taken
  } cases[] = {
      {"/oversized?declared=100000000", 1 << 16, platform::NSURLErrorDataLengthExceedsMaximum, 0},
      {"/endless", 1 << 16, platform::NSURLErrorDataLengthExceedsMaximum, 0},
      {"/json", 13, 0, 13},
      {"/json", 12, platform::NSURLErrorDataLengthExceedsMaximum, 0},
      {"/trickle?bytes=30&every=1", 29, platform::NSURLErrorDataLengthExceedsMaximum, 0},
      {"/trickle?bytes=30&every=1", std::nullopt, 0, 30},
  };
  // The limit is inclusive: the 13 bytes of "/json" pass with 13 and fail with 12, and 30 trickled
  // bytes fail with 29. The oversized reply declares 100000000 bytes against a limit of 65536.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + (c.limit ? std::to_string(*c.limit) : "none"));
    std::atomic<int> asked{0};
    std::atomic<long> statusSeen{0};
    auto outcome = fetch(request(hosts.home().url(c.path)), nullptr, [&](NSURLSessionTask& task) {
      // The row's limit is copied into the handler, whose return type thereby becomes an optional,
      // as the empty case needs.
      task.setBodyLimitHandler([&, limit = c.limit](const NSHTTPURLResponse& response) {
        ++asked;
        statusSeen = response.statusCode();
        return limit;
      });
    });
    // One question per task, however many pieces the body comes in.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(statusSeen, 200);
    EXPECT_EQ(outcome.code(), c.error) << (outcome.error ? outcome.error->message : "");
    // A task over its limit delivers no bytes at all, not the part that fitted.
    EXPECT_EQ(outcome.data.size(), c.size);
  }

  // The limit is asked of the reply that ends the task, not of a redirect.
  std::vector<long> statuses;
  auto redirected = fetch(request(hosts.home().redirectURL(302, hosts.home().url("/json"))),
                          nullptr, [&](NSURLSessionTask& task) {
                            task.setBodyLimitHandler([&](const NSHTTPURLResponse& response) {
                              statuses.push_back(response.statusCode());
                              return std::optional<int64_t>(100);
                            });
                          });
  EXPECT_FALSE(redirected.error);
  // A single 200 shows that the 302 before it was not put to the handler.
  EXPECT_EQ(statuses, std::vector<long>{200});
}

}  // namespace nsurlsession_hostile_test
