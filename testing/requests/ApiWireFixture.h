#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/NSURLRequest.h"
#include "platform/net/NSHTTPURLResponse.h"
#include "platform/net/NSURLSession.h"
#include "server/requests/QKNewSeverApi.h"
#include "testing/server/WireTest.h"
#include "transport/QKHttpClient.h"
#include "transport/QKShareCookie.h"

namespace qktest {

// A reference server of the edition with a session open on it, the
// transport pointed at it (its origin, the session's CSRF text) and a
// request object of that session.
class QKNewSeverApiWireTest : public WireTest {
 protected:
  void SetUp() override {
    WireTest::SetUp();
    session_ = server().openSession("demo");
    useTransportHooks(true, session_.csrf);
    const std::string base = server().baseURL();
    api_ = QKNewSeverApi::initWithServer(base, base, session_.id);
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
  RefRequest::Pairs pairsWithoutCSRF(const RefRequest& request, bool fromQuery = false) {
    return withoutCSRFPair(fromQuery ? request.query : request.parameters(), session_.csrf);
  }

  RefSession session_;
  std::shared_ptr<QKNewSeverApi> api_;
};

// The pairs sorted by key; repeated keys keep their order.
inline RefRequest::Pairs pairsByKey(RefRequest::Pairs pairs) {
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return pairs;
}

}  // namespace qktest
