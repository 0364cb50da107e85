/*
 * Runs the downloader against HTTP servers inside the test process and checks both what the caller
 * receives and what the server saw on the wire. A test registers handlers, starts downloads
 * through the fixture's helpers and pumps the main queue until a completion has filled in an
 * Outcome. Completions run on that queue, so none arrives while a test body merely blocks.
 * Handlers that wait on the shared gate hold a reply back, which lets a test cancel, join or queue
 * requests while a transfer is known to be in flight.
 */
#include "platform/net/ImageDownloader.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSURL.h"
#include "platform/graphics/UIImage.h"
#include "testing/Images.h"
#include "testing/LocalHTTPServer.h"
#include "testing/RunLoop.h"
#include "testing/TLS.h"
#include "testing/Threads.h"

namespace {

using platform::Error;
using platform::ImageDownloader;
using platform::ImageOptions;
using platform::NSURL;
using platform::UIColor;
using qktest::asText;
using qktest::LocalHTTPServer;
using qktest::solidPNG;

// What one completion delivered. The flag tells a completion that ran with empty values from one
// that has not run yet. It is held through a shared pointer so that a completion arriving after a
// wait has given up still writes to live memory.
struct Outcome {
  bool done = false;
  bool onMain = false;  // whether the completion ran on the main queue
  std::shared_ptr<platform::UIImage> image;
  std::shared_ptr<const std::vector<uint8_t>> data;
  std::optional<Error> error;
};

// Each test gets its own server and downloader, so limits, headers and cookies set in one test
// cannot reach another.
class ImageDownloaderTest : public testing::Test {
 protected:
  // A failed assertion here keeps the test body from running without a server.
  void SetUp() override {
    ASSERT_TRUE(server.start());
    server.get("/red.png", [this](const httplib::Request&, httplib::Response& response) {
      response.set_content(asText(png), "image/png");
    });
  }
  // Runs even when an ASSERT has ended the body early, so a handler still blocked on the gate is
  // released before the members are destroyed.
  void TearDown() override { gate->open(); }

  // Returns without waiting. The token is dropped, so a download started here cannot be cancelled;
  // tests that cancel call the downloader themselves.
  std::shared_ptr<Outcome> start(const std::string& url,
                                 ImageOptions options = ImageOptions::kNone) {
    auto outcome = std::make_shared<Outcome>();
    downloader->downloadImage(NSURL::URLWithString(url), options, nullptr,
                              [outcome](auto image, auto data, auto error) {
                                outcome->done = true;
                                outcome->onMain = platform::isMainThread();
                                outcome->image = image;
                                outcome->data = data;
                                outcome->error = error;
                              });
    return outcome;
  }
  // Starts a download and waits for its completion. A function that returns a value cannot use
  // ASSERT, so a timeout is recorded as a failure and the outcome comes back with done still
  // false.
  Outcome fetch(const std::string& url, ImageOptions options = ImageOptions::kNone) {
    auto outcome = start(url, options);
    EXPECT_TRUE(qktest::pumpUntil([&] { return outcome->done; })) << url;
    return *outcome;
  }
  // The handler keeps its own reference to the gate. Once the gate has been opened, later requests
  // to the path are answered without waiting.
  void serveBlocked(const std::string& path) {
    server.get(path, [this, gate = gate](const httplib::Request&, httplib::Response& response) {
      gate->wait();
      response.set_content(asText(png), "image/png");
    });
  }
  // For a blocked path, a recorded request means the transfer is running and cannot finish before
  // the gate opens.
  bool arrived(const std::string& path) {
    return qktest::pumpUntil([&] { return !server.requestsTo(path).empty(); });
  }

  // Members are destroyed in reverse order, so the downloader goes first, while the server and the
  // bytes its handlers read still exist.
  const std::vector<uint8_t> png = solidPNG(4, 3, UIColor::colorWithRed(1, 0, 0));
  std::shared_ptr<qktest::Gate> gate = std::make_shared<qktest::Gate>();
  LocalHTTPServer server;
  std::shared_ptr<ImageDownloader> downloader = std::make_shared<ImageDownloader>();
};

TEST_F(ImageDownloaderTest, DeliversTheDecodedImageAndItsBytesOnTheMainQueue) {
  Outcome outcome = fetch(server.url("/red.png"));
  ASSERT_TRUE(outcome.done);
  EXPECT_TRUE(outcome.onMain);
  EXPECT_FALSE(outcome.error);
  ASSERT_TRUE(outcome.image);
  EXPECT_EQ(outcome.image->size(), (platform::CGSize{4, 3}));
  ASSERT_TRUE(outcome.data);
  EXPECT_EQ(*outcome.data, png);
  // Read without pumping further: the transfer has to be off the books by the time its completion
  // has run.
  EXPECT_EQ(downloader->currentDownloadCount(), 0u);
}

TEST_F(ImageDownloaderTest, BadRepliesEndInAnErrorNeverAnImage) {
  // Low enough that the 5000-byte and the chunked body below both exceed it.
  downloader->setMaximumResponseSize(1000);
  // The body is a valid image, so only the status can make this reply fail.
  server.get("/missing.png", [this](const httplib::Request&, httplib::Response& response) {
    response.status = 404;
    response.set_content(asText(png), "image/png");
  });
  server.get("/server-error",
             [](const httplib::Request&, httplib::Response& response) { response.status = 500; });
  server.get("/text", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("<html>sign in first</html>", "text/html");
  });
  server.get("/empty", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("", "image/png");
  });
  server.get("/large", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(std::string(5000, 'x'), "image/png");
  });
  // A chunked reply announces no length, so the limit has to be applied to the bytes as they come
  // in: 500, 1000, then 1500 with the third chunk, which is over 1000. The provider stops at
  // 50000, so the reply ends even if the client reads on.
  server.get("/large-chunked", [](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("image/png", [](size_t offset, httplib::DataSink& sink) {
      if (offset >= 50000) {
        sink.done();
        return true;
      }
      std::string chunk(500, 'x');
      return sink.write(chunk.data(), chunk.size());
    });
  });
  server.get("/dropped", [this](const httplib::Request&, httplib::Response& response) {
    // Promises the whole image, sends half of it and hangs up.
    auto body = std::make_shared<std::string>(asText(png));
    response.set_content_provider(body->size(), "image/png",
                                  [body](size_t, size_t, httplib::DataSink& sink) {
                                    sink.write(body->data(), body->size() / 2);
                                    // Returning false makes the server give up the reply, so the
                                    // client gets fewer bytes than Content-Length promised. That
                                    // must count as a failed transfer, not as bad image data.
                                    return false;
                                  });
  });
  server.get("/loop", [](const httplib::Request&, httplib::Response& response) {
    response.set_redirect("/loop");
  });

  // Starting and stopping a server yields a port that was free a moment ago and has no listener
  // now, so the connection is refused.
  LocalHTTPServer closed;
  ASSERT_TRUE(closed.start());
  const std::string closedURL = closed.url("/red.png");
  closed.stop();

  const struct {
    std::string url;
    long code;
  } cases[] = {
      {server.url("/missing.png"), platform::kImageErrorBadServerResponse},
      {server.url("/server-error"), platform::kImageErrorBadServerResponse},
      {server.url("/text"), platform::kImageErrorBadImageData},
      {server.url("/empty"), platform::kImageErrorBadImageData},
      {server.url("/large"), platform::kImageErrorTooLarge},
      {server.url("/large-chunked"), platform::kImageErrorTooLarge},
      {server.url("/dropped"), platform::kImageErrorTransport},
      {server.url("/loop"), platform::kImageErrorBadServerResponse},
      {closedURL, platform::kImageErrorTransport},
      {"ftp://127.0.0.1/red.png", platform::kImageErrorInvalidURL},
      {"file:///etc/hostname", platform::kImageErrorInvalidURL},
  };
  // The requests run one after another. The trace names the URL in any failure, since the
  // expectations are the same for every row.
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.url);
    Outcome outcome = fetch(testCase.url);
    EXPECT_FALSE(outcome.image);
    EXPECT_FALSE(outcome.data);
    // Must be an ASSERT, because the next lines dereference the error.
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain, platform::kImageErrorDomain);
    EXPECT_EQ(outcome.error->code, testCase.code) << outcome.error->message;
  }
  EXPECT_EQ(server.requestsTo("/loop").size(), 6u) << "the first request and five redirects";
  EXPECT_EQ(downloader->currentDownloadCount(), 0u);
}

TEST_F(ImageDownloaderTest, VerifiesTheServersCertificate) {
  // The test process's own tmp folder: its main removes it at the end.
  auto files = qktest::writeSelfSignedCertificate(platform::AppDirectories::tmp() / "tls");
  ASSERT_TRUE(files);
  LocalHTTPServer tls(files->certificate, files->privateKey);
  ASSERT_TRUE(tls.start());
  // Serves a good image, so a downloader that skipped verification would succeed here and fail the
  // expectations below.
  tls.get("/red.png", [this](const httplib::Request&, httplib::Response& response) {
    response.set_content(asText(png), "image/png");
  });

  Outcome outcome = fetch(tls.url("/red.png"));
  EXPECT_FALSE(outcome.image);
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->code, platform::kImageErrorTransport) << outcome.error->message;
  // The handshake has to fail before any HTTP is sent; an error raised after the request went out
  // would not be enough.
  EXPECT_EQ(tls.requestCount(), 0u) << "no request may pass an untrusted peer";
  tls.stop();
}

// Two servers, told apart by port, are each reached once directly and once through a redirect from
// the other. Both therefore see two requests for the image, and the headers must match the address
// reached, not the one asked for first.
TEST_F(ImageDownloaderTest, AsksForTheHeadersOfEveryAddressARequestReaches) {
  LocalHTTPServer other;
  ASSERT_TRUE(other.start());
  other.get("/red.png", [this](const httplib::Request&, httplib::Response& response) {
    response.set_content(asText(png), "image/png");
  });
  server.get("/to-other", [&](const httplib::Request&, httplib::Response& response) {
    response.set_redirect(other.url("/red.png", "localhost"));
  });
  other.get("/to-home", [&](const httplib::Request&, httplib::Response& response) {
    response.set_redirect(server.url("/red.png"));
  });
  const int home = server.port();
  downloader->setValueForHTTPHeaderField("agent/1", "User-Agent");
  downloader->setValueForHTTPHeaderField("default", "X-Probe");
  downloader->setRequestHeaderProvider([home](const NSURL& url) {
    std::map<std::string, std::string> headers;
    // The lower-case name must replace the default X-Probe, as names compare without regard to
    // case. Sending both would show up as a header count of 2.
    if (url.port() == home) headers = {{"Cookie", "sid=1"}, {"x-probe", "mine"}};
    // Written out as it stands, the line break in the value would begin a second header line. The
    // server must see neither name.
    headers["X-Injected"] = "a\r\nX-Evil: 1";
    return headers;
  });

  EXPECT_FALSE(fetch(server.url("/red.png")).error);
  EXPECT_FALSE(fetch(other.url("/red.png", "localhost")).error);
  EXPECT_FALSE(fetch(server.url("/to-other")).error);
  EXPECT_FALSE(fetch(other.url("/to-home", "localhost")).error);

  auto homeRequests = server.requestsTo("/red.png");
  auto otherRequests = other.requestsTo("/red.png");
  ASSERT_EQ(homeRequests.size(), 2u);
  ASSERT_EQ(otherRequests.size(), 2u);
  for (const auto& request : homeRequests) {
    EXPECT_EQ(request.header("Cookie"), "sid=1");
    EXPECT_EQ(request.header("User-Agent"), "agent/1");
    EXPECT_EQ(request.headerCount("X-Probe"), 1u);
    EXPECT_EQ(request.header("X-Probe"), "mine") << "the request's own header replaces the default";
  }
  for (const auto& request : otherRequests) {
    EXPECT_FALSE(request.header("Cookie")) << "a redirect elsewhere must not carry it";
    EXPECT_EQ(request.header("User-Agent"), "agent/1");
    // The provider gives no X-Probe for this address, so the default applies again, even after a
    // first hop that sent "mine".
    EXPECT_EQ(request.header("X-Probe"), "default");
  }
  for (const auto& request : server.requests()) {
    EXPECT_FALSE(request.header("X-Injected"));
    EXPECT_FALSE(request.header("X-Evil"));
  }
}

TEST_F(ImageDownloaderTest, CallersOfOneURLShareItsTransferAndCancelOnlyTheirOwn) {
  serveBlocked("/slow.png");
  const std::string url = server.url("/slow.png");
  int progressCalls = 0;
  // Starts true and can only turn false, so a single call on the main thread fails the check at
  // the end. It is atomic because the callback runs on another thread.
  std::atomic<bool> progressOffMain{true};
  auto first = std::make_shared<Outcome>();
  auto keep = downloader->downloadImage(
      NSURL::URLWithString(url), ImageOptions::kNone,
      [&](int64_t received, int64_t expected, const std::shared_ptr<NSURL>&) {
        if (platform::isMainThread()) progressOffMain = false;
        // Counts only the report for the complete body, since the number of partial reports
        // depends on how the bytes arrive.
        if (received == expected) ++progressCalls;
      },
      [first](auto image, auto, auto) {
        first->done = true;
        first->image = image;
      });
  auto cancelled = std::make_shared<Outcome>();
  auto dropped =
      downloader->downloadImage(NSURL::URLWithString(url), ImageOptions::kNone, nullptr,
                                [cancelled](auto, auto, auto) { cancelled->done = true; });
  // Both callers have joined by now and the reply is held at the gate, so the cancel below hits a
  // running, shared transfer.
  ASSERT_TRUE(arrived("/slow.png"));
  downloader->cancel(dropped);
  gate->open();
  ASSERT_TRUE(qktest::pumpUntil([&] { return first->done; }));
  EXPECT_TRUE(first->image);
  // Gives a completion queued by mistake the chance to run before the check that it did not.
  qktest::pumpUntilIdle();
  EXPECT_FALSE(cancelled->done);
  EXPECT_EQ(server.requestsTo("/slow.png").size(), 1u);
  EXPECT_EQ(progressCalls, 1);
  EXPECT_TRUE(progressOffMain);
}

TEST_F(ImageDownloaderTest, CancellingTheLastCallerAbandonsTheTransfer) {
  serveBlocked("/slow.png");
  auto outcome = std::make_shared<Outcome>();
  auto token =
      downloader->downloadImage(NSURL::URLWithString(server.url("/slow.png")), ImageOptions::kNone,
                                nullptr, [outcome](auto, auto, auto) { outcome->done = true; });
  ASSERT_TRUE(arrived("/slow.png"));
  downloader->cancel(token);
  // The gate is still closed, so the count can only reach 0 because the cancel ended the transfer,
  // not because a reply came.
  ASSERT_TRUE(qktest::pumpUntil([&] { return downloader->currentDownloadCount() == 0; }));
  gate->open();
  // A new request for the URL is a transfer of its own.
  EXPECT_TRUE(fetch(server.url("/slow.png")).image);
  qktest::pumpUntilIdle();
  EXPECT_FALSE(outcome->done);
  downloader->cancel(token);  // a second time changes nothing
}

// With one slot, taken by the blocked request, the other two have to queue. The low one is queued
// first, yet the normal one must reach the server before it. The query strings make them separate
// URLs, which keeps them from sharing a transfer, while one handler answers both.
TEST_F(ImageDownloaderTest, LowPriorityDownloadsWaitBehindTheOthers) {
  downloader->setMaxConcurrentDownloads(1);
  serveBlocked("/busy.png");
  auto busy = start(server.url("/busy.png"));
  ASSERT_TRUE(arrived("/busy.png"));
  auto low = start(server.url("/red.png?low"), ImageOptions::kLowPriority);
  auto normal = start(server.url("/red.png?normal"));
  gate->open();
  ASSERT_TRUE(qktest::pumpUntil([&] { return busy->done && low->done && normal->done; }));
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_TRUE(requests[1].params.count("normal"));
  EXPECT_TRUE(requests[2].params.count("low"));
}

// The order matters: each fetch finishes before the next starts, so the login reply's cookie is in
// the jar when the later requests go out. Login itself is not among the requests to /red.png, so
// index 0 is "with", 1 "without", 2 "both" and 3 "caller".
TEST_F(ImageDownloaderTest, SharedCookiesOnlyWithTheOption) {
  server.get("/login.png", [this](const httplib::Request&, httplib::Response& response) {
    response.set_header("Set-Cookie", "token=t1; Path=/");
    response.set_content(asText(png), "image/png");
  });
  EXPECT_FALSE(fetch(server.url("/login.png"), ImageOptions::kHandleCookies).error);
  EXPECT_FALSE(fetch(server.url("/red.png?with"), ImageOptions::kHandleCookies).error);
  EXPECT_FALSE(fetch(server.url("/red.png?without")).error);
  auto requests = server.requestsTo("/red.png");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].header("Cookie"), "token=t1");
  EXPECT_FALSE(requests[1].header("Cookie"));

  // The caller's cookie and the jar's leave in one line.
  downloader->setRequestHeaderProvider([](const NSURL&) {
    return std::map<std::string, std::string>{{"Cookie", "sid=1"}};
  });
  EXPECT_FALSE(fetch(server.url("/red.png?both"), ImageOptions::kHandleCookies).error);
  EXPECT_FALSE(fetch(server.url("/red.png?caller"), ImageOptions::kNone).error);
  requests = server.requestsTo("/red.png");
  ASSERT_EQ(requests.size(), 4u);
  // Checks for one header line holding both cookies; their order within it is left open.
  EXPECT_EQ(requests[2].headerCount("Cookie"), 1u);
  const std::string both = requests[2].header("Cookie").value_or("");
  EXPECT_NE(both.find("sid=1"), std::string::npos) << both;
  EXPECT_NE(both.find("token=t1"), std::string::npos) << both;
  // Without the option the caller's own cookie is still sent, but nothing from the jar is added.
  EXPECT_EQ(requests[3].header("Cookie"), "sid=1");
}

}  // namespace
