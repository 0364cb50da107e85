#pragma once

// The base of every wire test: a reference server of the parameter's
// edition, that edition configured, the server as the session's, an
// environment of the transport for the clients the test makes, and the
// session put back exactly as it was found, so that nothing a test sets
// reaches the tests after it.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "testing/Edition.h"
#include "testing/RefServerFixture.h"
#include "testing/RunLoop.h"
#include "testing/server/SessionScope.h"
#include "testing/server/TransportEnvironment.h"
#include "transport/QKHttpClient.h"
#include "transport/QKShareCookie.h"

namespace qktest {

using SessionParams = std::map<std::string, std::string>;

class WireTest : public RefServerTest, public ::testing::WithParamInterface<RefEdition> {
 protected:
  RefServer::Options serverOptions() const override {
    RefServer::Options options;
    options.edition = GetParam();
    return options;
  }

  void SetUp() override {
    RefServerTest::SetUp();
    savedSession_.guard(sessionUnderTest());
    session().setServerHost(server().baseURL());
  }

  void TearDown() override {
    QKShareCookie::cleanShareCookies();
    RefServerTest::TearDown();
  }

  bool isPrivate() const { return GetParam() == RefEdition::Private; }

  // The session the test's requests are sent in, guarded from SetUp on: one
  // of the test's own; a fixture of the facade answers the facade's.
  virtual std::shared_ptr<QKSession> sessionUnderTest() { return std::make_shared<QKSession>(); }
  QKSession& session() const { return savedSession_.session(); }
  const std::shared_ptr<QKSession>& testSession() const { return savedSession_.shared(); }

  // What the clients and request objects the test makes read of the
  // device: online, no language, until the test says otherwise.
  const std::shared_ptr<TransportEnvironment>& transport() const { return transport_; }

  // Points the test's clients at a session of its own: online or not, this
  // CSRF text, English.
  void useTransportHooks(bool online, std::optional<std::string> csrf) {
    session().setCsrfString(std::move(csrf));
    transport_->online = online;
    transport_->language = "en";
  }

  // The pairs without the CSRF pair, which the private edition must send
  // last and with the session's text.
  RefRequest::Pairs withoutCSRFPair(RefRequest::Pairs pairs, const std::string& csrf) {
    if (isPrivate()) {
      EXPECT_FALSE(pairs.empty());
      if (pairs.empty()) return pairs;
      EXPECT_EQ(pairs.back(), (std::pair<std::string, std::string>("S", csrf)));
      pairs.pop_back();
    }
    return pairs;
  }

  // What the server last received, "S" left out.
  SessionParams received() {
    SessionParams params;
    if (auto last = server().lastRequest()) {
      for (const auto& [key, value] : last->parameters()) {
        if (key != "S") params[key] = value;
      }
    }
    return params;
  }

 private:
  EditionScope edition_{GetParam() == RefEdition::Private ? "VersionPrivate" : "VersionPublic"};
  SessionScope savedSession_;
  std::shared_ptr<TransportEnvironment> transport_ = std::make_shared<TransportEnvironment>();
};

inline std::string editionTestName(const ::testing::TestParamInfo<RefEdition>& info) {
  return info.param == RefEdition::Private ? "Private" : "Public";
}

}  // namespace qktest
