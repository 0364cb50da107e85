#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testing/requests/FileSideWireFixture.h"

namespace qktest {

// One request of a group whose replies are typed: how to send it and check
// what came back, and what the server must have received.
struct ApiWireCase {
  const char* name;
  std::function<void()> send;
  const char* endpoint;
  const char* method;
  std::string path;
  RefRequest::Pairs parameters;  // sorted by key, without the CSRF pair
};

// The file side's wire fixture for requests that answer in their own
// types: each case sends and checks its reply itself, then the fixture's
// runner checks what the server received.
class QKNewSeverApiWireCasesTest : public FileSideWireTest {
 protected:
  void expectEachCase(const std::vector<ApiWireCase>& cases) {
    std::vector<Case> asCases;
    for (const auto& c : cases) {
      auto send = c.send;
      asCases.push_back({c.name,
                         [send](QKHttpClient::Completion done) {
                           send();
                           done(nullptr);
                         },
                         c.endpoint, c.method, c.parameters, nullptr, std::nullopt, c.path});
    }
    runCases(asCases);
  }

  std::shared_ptr<HttpResponse> await(const Send& send) { return awaitReply(send); }
};

}  // namespace qktest
