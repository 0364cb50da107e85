#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testing/requests/ApiWireFixture.h"

namespace qktest {

// One request of a group: how to send it (checking its reply too) and what
// the server must have received.
struct ApiWireCase {
  const char* name;
  std::function<void()> send;
  const char* endpoint;
  const char* method;
  std::string path;
  RefRequest::Pairs parameters;  // sorted by key, without the CSRF pair
};

// The wire fixture with a runner for a table of such cases and a wait for
// a plain response.
class QKNewSeverApiWireCasesTest : public QKNewSeverApiWireTest {
 protected:
  void expectEachCase(const std::vector<ApiWireCase>& cases) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      server().clearRequests();
      c.send();
      auto seen = server().lastRequest();
      ASSERT_TRUE(seen);
      EXPECT_EQ(seen->endpoint, c.endpoint);
      EXPECT_EQ(seen->method, c.method);
      EXPECT_EQ(seen->path, c.path);
      EXPECT_EQ(pairsByKey(pairsWithoutCSRF(*seen)), c.parameters);
    }
  }

  // Sends and pumps the main queue until the completion has run.
  std::shared_ptr<HttpResponse> await(const std::function<void(QKHttpClient::Completion)>& send) {
    std::shared_ptr<HttpResponse> response;
    bool done = false;
    send([&](const std::shared_ptr<HttpResponse>& r) {
      response = r;
      done = true;
    });
    EXPECT_TRUE(pumpUntil([&] { return done; }));
    return response;
  }
};

}  // namespace qktest
