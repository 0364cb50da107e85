// Listing pages over TLS, one after the other as a person scrolls a folder:
// each a call of QKNewSeverApi::metadataPage, so each a new QKHttpClient
// with a URL session of its own, against libcurl's easy interface sending
// the same requests on one reused handle (one kept connection), to the same
// reference server in this process (127.0.0.1, TLS with its own
// certificate, as the tests start it), in turns. Both sides read each reply
// as JSON. Each side first sends a few untimed requests (its connection,
// its TLS handshake and whatever it sets up once). Prints both times, their
// ratio, and the TCP connections and TLS handshakes each side made over the
// warm-up and all runs.
//
//   bench_tls_listing [--runs N] [REQUESTS] [ENTRIES]   (defaults: 5 runs, 200, 50)

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <curl/curl.h>

#include "app/framework/QKMContext.h"
#include "app/framework/QKMEdition.h"
#include "bench/Comparison.h"
#include "bench/OnlineEnglishTransport.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Json.h"
#include "platform/net/NSURLSession.h"
#include "server/requests/QKNewSeverApi.h"
#include "testing/refserver/RefServer.h"
#include "transport/QKHttpClient.h"
#include "transport/QKSession.h"
#include "transport/QKShareCookie.h"
#include "transport/QKUserAgentHelper.h"

namespace {

// Both sides ask for this neid, and fillFolder files the entries under it. It goes into curl's
// form body as it stands, so it must hold only characters that need no form encoding.
constexpr const char* kFolder = "folder-neid";
constexpr const char* kSpace = "1";

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "bench_tls_listing: %s\n", what.c_str());
  std::exit(1);
}

// A folder of `entries` files, answered as one page.
void fillFolder(qktest::RefServer& server, size_t entries) {
  nlohmann::json files = nlohmann::json::array();
  for (size_t i = 0; i < entries; ++i) {
    const std::string name = "report-" + std::to_string(i) + ".docx";
    // A braced list made up only of pairs that start with a string becomes a JSON object, not an
    // array. For i = 0 it holds report-0.docx, neid 100000, size 1024 and rev r0.
    files.push_back({{"name", name},
                     {"path", "/Documents/" + name},
                     {"neid", std::to_string(100000 + i)},
                     {"size", 1024 * (i + 1)},
                     {"is_dir", false},
                     {"modified", "2026-01-06T10:00:00+08:00"},
                     {"rev", "r" + std::to_string(i)}});
  }
  server.setState("exchange_folders", {{kFolder, files}});
}

class Ours {
 public:
  Ours(const std::string& base, const qktest::RefSession& session, size_t entries)
      : pageSize_(std::to_string(entries)), entries_(entries) {
    signedIn_->setServerHost(base);
    signedIn_->setCsrfString(session.csrf);
    api_ = QKNewSeverApi::initWithServer(base, base, session.id, signedIn_,
                                         std::make_shared<OnlineEnglishTransport>());
  }

  void requests(int count) {
    for (int i = 0; i < count; ++i) {
      // A new null pointer for each page, so that the wait below cannot be satisfied by the page
      // before. The callback writes to it by reference, so this turn must not end before the
      // callback has run; after a timeout, fail ends the process.
      std::shared_ptr<HttpResponse> reply;
      api_->metadataPage(kFolder, kSpace, "1", pageSize_,
                         [&](const std::shared_ptr<HttpResponse>& response) { reply = response; });
      // The wait runs the main queue on this thread and returns when the reply is set, so the next
      // page is not asked for until this one has come.
      if (!platform::MainQueue::shared().runUntil([&] { return reply != nullptr; },
                                                  std::chrono::minutes(1))) {
        fail("no answer");
      }
      const auto& page = reply->responseObject;
      // The order matters: value() throws on anything but an object, so the null and type tests
      // come first. A missing "content" counts as an empty array, which fails too, since main
      // demands at least one entry.
      if (reply->errorInfo || !page || !page->is_object() ||
          page->value("content", Json::array()).size() != entries_) {
        fail("a page without its entries: " + reply->response.value_or(""));
      }
    }
  }

 private:
  std::shared_ptr<QKSession> signedIn_ = std::make_shared<QKSession>();
  std::shared_ptr<QKNewSeverApi> api_;
  // The folder's whole size sent as the page size, so that page 1 carries every entry.
  const std::string pageSize_;
  const size_t entries_;
};

// libcurl may hand over one reply in several pieces, so each is appended. Returning anything other
// than the byte count given would make libcurl abort the transfer.
size_t appendTo(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

// The same requests, fields and body on one easy handle for every run.
class Curl {
 public:
  Curl(const qktest::RefServer& server, const qktest::RefSession& session, size_t entries)
      : easy_(curl_easy_init()), entries_(entries) {
    url_ = server.url("/v2/metadata_page/datahalvex");
    // Kept in a member because libcurl does not copy CURLOPT_POSTFIELDS: the text must stay alive
    // and unchanged for as long as requests are sent. With 50 entries it reads
    // neid=folder-neid&nsid=1&page=1&page_size=50&S= and then the token.
    body_ = std::string("neid=") + kFolder + "&nsid=" + kSpace +
            "&page=1&page_size=" + std::to_string(entries) + "&S=" + session.csrf;
    headers_ = curl_slist_append(headers_, "Content-Type: application/x-www-form-urlencoded");
    // A header name with nothing after the colon removes that header, so libcurl never waits for a
    // 100 Continue before sending the body.
    headers_ = curl_slist_append(headers_, "Expect:");
    headers_ = curl_slist_append(headers_,
                                 ("User-Agent: " + QKUserAgentHelper::userAgentString()).c_str());
    curl_easy_setopt(easy_, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(easy_, CURLOPT_CAINFO, server.certificateFile().c_str());
    curl_easy_setopt(easy_, CURLOPT_COOKIE,
                     ("X-VANTOR-SESS-ID=" + session.id + ";language=en").c_str());
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, body_.c_str());
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &appendTo);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &answer_);
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  }
  ~Curl() {
    curl_slist_free_all(headers_);
    curl_easy_cleanup(easy_);
  }
  // A copy would free the same handle and header list twice, and the handle would still write into
  // the first object's answer_.
  Curl(const Curl&) = delete;
  Curl& operator=(const Curl&) = delete;

  void requests(int count) {
    for (int i = 0; i < count; ++i) {
      // appendTo only appends, so without this the second reply would follow the first in one
      // string and no longer parse as JSON.
      answer_.clear();
      const CURLcode result = curl_easy_perform(easy_);
      long status = 0;
      curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
      long connects = 0;
      // This counts the new connections of the last transfer alone: 1 when it had to connect, 0
      // when it reused the kept one. The sum is therefore the total for the handle.
      curl_easy_getinfo(easy_, CURLINFO_NUM_CONNECTS, &connects);
      connections_ += static_cast<uint64_t>(connects);
      // With exceptions off, text that is not JSON gives a discarded value, which is_object()
      // rejects below.
      const Json page = Json::parse(answer_, nullptr, false);
      if (result != CURLE_OK || status != 200 || !page.is_object() ||
          page.value("content", Json::array()).size() != entries_) {
        fail(std::string("curl: ") + curl_easy_strerror(result) + " " + answer_);
      }
    }
  }

  uint64_t connections() const { return connections_; }

 private:
  CURL* easy_;
  curl_slist* headers_ = nullptr;
  std::string url_;
  std::string body_;
  std::string answer_;
  const size_t entries_;
  uint64_t connections_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = qkbench::takeRuns(argc, argv);
  // The positions count on takeRuns having removed --runs and its number from the arguments. atoi
  // answers 0 for text that is not a number, which the check below turns into the usage message.
  const int requests = argc > 1 ? std::atoi(argv[1]) : 200;
  const size_t entries = argc > 2 ? std::stoul(argv[2]) : 50;
  if (requests < 1 || entries < 1) {
    fail("usage: bench_tls_listing [--runs N] [REQUESTS] [ENTRIES]");
  }
  QKMContext::sharedInstance()->versionString = "VersionPrivate";
  qkm_resetEditionForTesting();
  curl_global_init(CURL_GLOBAL_DEFAULT);

  qktest::RefServer::Options options;
  options.tls = true;
  qktest::RefServer server(options);
  if (!server.start()) fail("the reference server did not start");
  fillFolder(server, entries);
  const auto session = server.openSession("demo");
  // Curl is given the certificate through its own option; the URL sessions get it from this
  // default, so it is set before Ours sends anything.
  platform::NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(
      server.certificateFile());

  Ours ours(server.baseURL(), session, entries);
  Curl curl(server, session, entries);
  // The statistics belong to the whole process, so only the difference between two readings
  // counts. This one comes before the warm-up, whose connections are therefore included.
  const auto before = platform::NSURLSession::connectionStatistics();
  constexpr int kWarmUp = 20;
  ours.requests(kWarmUp);
  curl.requests(kWarmUp);
  // One sample is the time of a whole batch, not of one page. By default each side sends 20 + 5 ×
  // 200 = 1020 requests in all, of which the first 20 are untimed.
  const auto pair = qkbench::alternate(
      runs, [&] { return qkbench::timed([&] { ours.requests(requests); }); },
      [&] { return qkbench::timed([&] { curl.requests(requests); }); });
  const auto after = platform::NSURLSession::connectionStatistics();

  qkbench::print(std::to_string(requests) + " listing pages of " + std::to_string(entries) +
                     " entries over TLS",
                 qkbench::Reading::time(), "QKNewSeverApi::metadataPage", "libcurl easy, reused",
                 pair, "at most 1.2");
  std::printf(
      "  connections over the warm-up and all runs: ours %llu (TLS handshakes: %llu full, %llu resumed), "
      "libcurl %llu\n",
      static_cast<unsigned long long>(after.connectionsOpened - before.connectionsOpened),
      static_cast<unsigned long long>(after.fullHandshakes - before.fullHandshakes),
      static_cast<unsigned long long>(after.resumedHandshakes - before.resumedHandshakes),
      static_cast<unsigned long long>(curl.connections()));
  server.stop();
  return 0;
}
