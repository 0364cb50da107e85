#pragma once

// The request layer's wire fixture: the base's reference server and hooks,
// every client's time-out recorded as it is sent, the demo user's session,
// and what the request tables need of the server and the replies.

#include <chrono>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/NSURLRequest.h"
#include "platform/net/NSHTTPURLResponse.h"
#include "platform/net/NSURLSession.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKReplyMakers.h"
#include "testing/ScopedOverride.h"
#include "testing/requests/WireCases.h"
#include "testing/server/WireTest.h"
#include "testing/wiring/AppSources.h"
#include "transport/QKHttpClient.h"

namespace qktest {

// What the layers above make of a reply, as a test double: the reply class
// it was made as and the response's fields.
class MadeReplyDouble : public HttpResponse {
  QK_OBJECT(MadeReplyDouble)

 public:
  std::string replyClass;
};

// The pairs sorted by key; repeated keys keep their order.
inline RefRequest::Pairs pairsByKey(RefRequest::Pairs pairs) {
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return pairs;
}

class RequestWireTest : public WireTest {
 protected:
  using Pairs = RefRequest::Pairs;
  using Text = std::optional<std::string>;
  using Send = std::function<void(QKHttpClient::Completion)>;
  using Check = std::function<void(const std::shared_ptr<HttpResponse>&)>;
  using Case = WireRequestCase;

  void SetUp() override {
    // The session's CSRF text lives in the facade, as in the app.
    useAppSources<SourceOwner::facade>();
    WireTest::SetUp();
  }

  // A request object on a session of the demo user, whose "S" the
  // transport sends, holding the test's reply makers.
  std::shared_ptr<QKNewSeverApi> signedIn() {
    session_ = server().openSession("demo");
    session().setCsrfString(session_.csrf);
    auto api = QKNewSeverApi::initWithServer(server().baseURL(), server().baseURL(), session_.id,
                                             testSession(), transport());
    api->setReplyMakers(replyMakers_);
    return api;
  }

  // Signed in as above, the transport reading the session's CSRF text
  // through hooks of the test's own (online, English), the request object
  // in api_.
  void signInOnOwnHooks() {
    api_ = signedIn();
    useTransportHooks(true, session_.csrf);
  }

  // Every reply class of the layers above made as a MadeReplyDouble by the
  // test's reply makers.
  void makeRepliesAsDoubles() {
    for (const char* name : kMadeClasses) {
      const std::string replyClass = name;
      replyMakers_->install(replyClass, [replyClass](const HttpResponse& r) {
        auto made = std::make_shared<MadeReplyDouble>();
        made->setHttpResponse(r);
        made->replyClass = replyClass;
        return made;
      });
    }
  }

  struct Outcome {
    std::vector<uint8_t> data;
    int status = 0;
    std::optional<platform::Error> error;
    std::string text() const { return std::string(data.begin(), data.end()); }
  };

  // Runs a built request as the transfer engine does, on a session of its own.
  Outcome run(const std::shared_ptr<platform::NSURLRequest>& request) {
    Outcome outcome;
    bool done = false;
    auto task = platform::NSURLSession::sharedSession()->dataTaskWithRequest(
        request, [&](const std::vector<uint8_t>& data,
                     const std::shared_ptr<platform::NSHTTPURLResponse>& response,
                     const std::optional<platform::Error>& error) {
          outcome.data = data;
          outcome.status = response ? static_cast<int>(response->statusCode()) : 0;
          outcome.error = error;
          done = true;
        });
    task->resume();
    EXPECT_TRUE(pumpUntil([&] { return done; }));
    return outcome;
  }

  // Waits for a completion that receives a response.
  std::shared_ptr<HttpResponse> awaitReply(const Send& send) {
    std::shared_ptr<HttpResponse> reply;
    bool done = false;
    send([&](const std::shared_ptr<HttpResponse>& r) {
      reply = r;
      done = true;
    });
    EXPECT_TRUE(pumpUntil([&] { return done; }));
    return reply ? reply : std::make_shared<HttpResponse>();
  }
  std::shared_ptr<HttpResponse> await(const Send& send) { return awaitReply(send); }

  // The reply, checked to have come and without an error, and the server's
  // last request, checked to have gone to the endpoint with these pairs ("S"
  // left out); none when no request came.
  std::optional<RefRequest> expectAnswered(const std::shared_ptr<HttpResponse>& reply,
                                           const std::string& endpoint,
                                           const SessionParams& params) {
    EXPECT_TRUE(reply);
    if (reply) {
      EXPECT_FALSE(reply->errorInfo) << reply->response.value_or("");
    }
    auto last = server().lastRequest();
    EXPECT_TRUE(last);
    if (!last) return std::nullopt;
    EXPECT_EQ(last->endpoint, endpoint);
    EXPECT_EQ(received(), params);
    return last;
  }

  // The last request the server matched to the endpoint.
  std::optional<RefRequest> lastTo(const std::string& endpoint) {
    std::optional<RefRequest> found;
    for (auto& request : server().requests()) {
      if (request.endpoint == endpoint) found = request;
    }
    return found;
  }

  // The pairs of the request (its query when asked), without the CSRF pair
  // the private edition must send last.
  Pairs pairsWithoutCSRF(const RefRequest& request, bool fromQuery = false) {
    return withoutCSRFPair(fromQuery ? request.query : request.parameters(), session_.csrf);
  }

  // The reply as the layer above made it, checked to be that class's and
  // without an error.
  static std::shared_ptr<MadeReplyDouble> madeAs(const std::shared_ptr<HttpResponse>& reply,
                                                 const char* replyClass) {
    auto made = std::dynamic_pointer_cast<MadeReplyDouble>(reply);
    EXPECT_TRUE(made);
    if (!made) return nullptr;
    EXPECT_EQ(made->replyClass, replyClass);
    EXPECT_FALSE(made->errorInfo) << made->response.value_or("");
    EXPECT_TRUE(made->responseObject);
    return made->responseObject ? made : nullptr;
  }

  static std::shared_ptr<EntryResponse> entryOf(const std::shared_ptr<HttpResponse>& reply) {
    auto typed = std::dynamic_pointer_cast<EntryResponse>(reply);
    EXPECT_TRUE(typed);
    if (!typed) return nullptr;
    EXPECT_FALSE(typed->errorInfo) << typed->response.value_or("");
    EXPECT_TRUE(typed->entry);
    return typed->entry ? typed : nullptr;
  }

  static std::string text(const std::optional<Json>& value) {
    return value && value->is_string() ? value->get<std::string>() : std::string();
  }

  // The file tree's record of the path, null for none.
  Json file(const std::string& path) { return server().state("files").value(path, Json()); }
  // Its neid, "" for none.
  std::string neidOf(const std::string& path) {
    const Json record = file(path);
    return record.is_object() ? record.value("neid", "") : std::string();
  }

  // Adds entries to the file tree: path -> record.
  void addFiles(const Json& files) {
    server().updateState("files", [&](Json& tree) {
      for (const auto& [path, record] : files.items()) tree[path] = record;
      return Json();
    });
  }

  static long long secondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }

  // The runner of the request tables. Each case: its request sent, the
  // main queue pumped until it has finished, then the one request the
  // server received checked against the case.
  void runCases(const std::vector<WireRequestCase>& cases) {
    for (const auto& c : cases) {
      if (c.edition && *c.edition != GetParam()) continue;
      SCOPED_TRACE(c.name);
      server().clearRequests();
      std::shared_ptr<HttpResponse> reply;
      // The request's clock, not time(): that one reads a coarser clock that
      // can still show the last second when the request's shows the next.
      const long long before = secondsNow();
      auto seen = sentBy([&](auto finished) {
        c.send([&reply, finished](const std::shared_ptr<HttpResponse>& r) {
          reply = r;
          finished();
        });
      });
      const long long after = secondsNow();
      if (!reply) reply = std::make_shared<HttpResponse>();
      ASSERT_TRUE(seen);
      EXPECT_EQ(seen->endpoint, c.endpoint);
      EXPECT_EQ(seen->method, c.method);
      if (c.urlPath) {
        EXPECT_EQ(seen->path, *c.urlPath);
      }
      Pairs pairs = pairsWithoutCSRF(*seen, c.inQuery);
      // "_" is the time of the send: shown as "<now>" when it is.
      for (auto& [key, value] : pairs) {
        if (key != "_") continue;
        const long long sent = std::atoll(value.c_str());
        if (std::to_string(sent) == value && sent >= before && sent <= after) value = "<now>";
      }
      EXPECT_EQ(pairsByKey(pairs), c.parameters);
      if (c.reply) c.reply(reply);
    }
  }

  void expectEachCase(const std::vector<ApiWireCase>& cases) {
    std::vector<WireRequestCase> asCases;
    for (const auto& c : cases) {
      auto send = c.send;
      asCases.push_back({c.name,
                         [send](QKHttpClient::Completion done) {
                           send();
                           done(nullptr);
                         },
                         c.endpoint, c.method, c.parameters, nullptr, std::nullopt, c.path, c.inQuery});
    }
    runCases(asCases);
  }

  // The cases in order on the request object (api_ when none is named);
  // a case may send nothing.
  void runWireCases(const std::vector<WireCase>& cases) { runWireCases(*api_, cases); }
  void runWireCases(QKNewSeverApi& api, const std::vector<WireCase>& cases) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      const size_t before = server().requestCount();
      nlohmann::json reply;
      sentBy([&](auto finished) {
        c.call(api, [&reply, finished](nlohmann::json r) {
          reply = std::move(r);
          finished();
        });
      });
      EXPECT_EQ(reply, c.reply);
      if (c.method.empty()) {
        EXPECT_EQ(server().requestCount(), before);
        continue;
      }
      ASSERT_EQ(server().requestCount(), before + 1);
      auto last = server().lastRequest();
      EXPECT_EQ(last->method, c.method);
      EXPECT_EQ(last->path, c.path);
      EXPECT_EQ(received(), c.params);
      // The CSRF text of a POST is in its body, the address carries nothing.
      if (c.method == "POST") {
        EXPECT_EQ(last->rawQuery, "");
      }
      if (c.method == "POST" && isPrivate()) {
        ASSERT_FALSE(last->form.empty());
        EXPECT_EQ(last->form.back().first, "S");
      }
    }
  }

  RefSession session_;
  // The reply makers of the request objects signedIn() makes: none until
  // the test installs some.
  const std::shared_ptr<QKReplyMakers> replyMakers_ = std::make_shared<QKReplyMakers>();
  std::shared_ptr<QKNewSeverApi> api_;
  std::vector<double> timeouts_;

 private:
  // Runs `send`, which calls the function it is given once it has
  // finished, pumping the main queue for it; the server's last request.
  std::optional<RefRequest> sentBy(const std::function<void(std::function<void()>)>& send) {
    bool finished = false;
    send([&finished] { finished = true; });
    EXPECT_TRUE(pumpUntil([&] { return finished; }));
    return server().lastRequest();
  }

  static constexpr const char* kMadeClasses[] = {
      QKReplyMakers::kFolderInfoResponse,        QKReplyMakers::kSearchResultResponse,
      QKReplyMakers::kRevisionResponse,          QKReplyMakers::kFileTempleteInfosResponse,
      QKReplyMakers::kFileTempleteCreateResponse, QKReplyMakers::kFavoriteFolerListResponse,
      QKReplyMakers::kBookmarkListResponse,      QKReplyMakers::kRecentInfoListResponse,
      QKReplyMakers::kRecentPictureListResponse, QKReplyMakers::kRecentInfoCreateResponse,
      QKReplyMakers::kRecentInfoDeleteResponse};
  // Each client the request layer makes tells its time-out.
  ScopedOverride<QKNewSeverApi::ClientObserver> observer_{
      &QKNewSeverApi::setClientObserverForTesting,
      [this](QKHttpClient& client) { timeouts_.push_back(client.timeoutInterval()); }};
};

// The result of an asynchronous request, pumping the main queue for it.
template <class T>
std::shared_ptr<T> awaitedResult(
    const std::function<void(std::function<void(const std::shared_ptr<T>&)>)>& call) {
  std::shared_ptr<T> result;
  call([&](const std::shared_ptr<T>& r) { result = r; });
  EXPECT_TRUE(pumpUntil([&] { return result != nullptr; }));
  return result;
}

// The result of a synchronous request, sent from a background thread.
template <class T>
std::shared_ptr<T> backgroundResult(const std::function<std::shared_ptr<T>()>& call) {
  std::shared_ptr<T> result;
  std::thread worker([&] { result = call(); });
  worker.join();
  return result;
}

}  // namespace qktest
