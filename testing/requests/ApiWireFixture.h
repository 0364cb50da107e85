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
#include "testing/Edition.h"
#include "testing/RefServerFixture.h"
#include "testing/RunLoop.h"
#include "transport/QKHttpClient.h"
#include "transport/QKShareCookie.h"

namespace qktest {

// A reference server of the edition with a session open on it, the
// transport pointed at it (its origin, the session's CSRF text) and a
// request object of that session.
class QKNewSeverApiWireTest : public RefServerTest, public testing::WithParamInterface<RefEdition> {
 protected:
  RefServer::Options serverOptions() const override {
    RefServer::Options options;
    options.edition = GetParam();
    return options;
  }

  void SetUp() override {
    RefServerTest::SetUp();
    edition_.emplace(GetParam() == RefEdition::Private ? "VersionPrivate" : "VersionPublic");
    session_ = server().openSession("demo");
    const std::string base = server().baseURL();
    savedOrigins_ =
        QKShareCookie::setSessionOriginsSource([base] { return std::vector<std::string>{base}; });
    savedEnvironment_ = QKHttpClient::installedEnvironment();
    QKHttpClient::Environment environment;
    environment.connectedToNetwork = [] { return true; };
    const std::string csrf = session_.csrf;
    environment.csrfString = [csrf] { return std::optional<std::string>(csrf); };
    environment.currentLanguageShortening = [] { return std::optional<std::string>("en"); };
    QKHttpClient::setEnvironment(environment);
    api_ = QKNewSeverApi::initWithServer(base, base, session_.id);
  }

  void TearDown() override {
    QKShareCookie::setSessionOriginsSource(savedOrigins_);
    // Every hook as it was, the facade's included: later tests rely on them.
    if (!savedEnvironment_.csrfString) {
      savedEnvironment_.csrfString = [] { return std::optional<std::string>(); };
    }
    QKHttpClient::setEnvironment(savedEnvironment_);
    QKShareCookie::cleanShareCookies();
    RefServerTest::TearDown();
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
    RefRequest::Pairs pairs = fromQuery ? request.query : request.parameters();
    if (GetParam() == RefEdition::Private) {
      EXPECT_FALSE(pairs.empty());
      if (pairs.empty()) return pairs;
      EXPECT_EQ(pairs.back(), (std::pair<std::string, std::string>("S", session_.csrf)));
      pairs.pop_back();
    }
    return pairs;
  }

  std::optional<EditionScope> edition_;
  QKShareCookie::OriginsSource savedOrigins_;
  QKHttpClient::Environment savedEnvironment_;
  RefSession session_;
  std::shared_ptr<QKNewSeverApi> api_;
};

// The pairs sorted by key; repeated keys keep their order.
inline RefRequest::Pairs pairsByKey(RefRequest::Pairs pairs) {
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return pairs;
}

inline std::string editionTestName(const testing::TestParamInfo<RefEdition>& info) {
  return info.param == RefEdition::Private ? "Private" : "Public";
}

}  // namespace qktest
