#pragma once

// What the session-side wire tests share: a reference server of the
// parameter's edition, the running edition to match, the server as the
// session's origin, and the parameters the server last received.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "server/requests/QKNewSeverApi.h"
#include "testing/Edition.h"
#include "testing/RefServerFixture.h"
#include "testing/RunLoop.h"
#include "transport/QKShareCookie.h"

namespace qktest {

using SessionParams = std::map<std::string, std::string>;

class SessionWireTestBase : public RefServerTest, public ::testing::WithParamInterface<RefEdition> {
 protected:
  RefServer::Options serverOptions() const override {
    RefServer::Options options;
    options.edition = GetParam();
    return options;
  }
  void SetUp() override {
    RefServerTest::SetUp();
    const std::string base = server().baseURL();
    savedOrigins_ =
        QKShareCookie::setSessionOriginsSource([base] { return std::vector<std::string>{base}; });
  }
  void TearDown() override {
    QKShareCookie::setSessionOriginsSource(savedOrigins_);
    QKShareCookie::cleanShareCookies();
    RefServerTest::TearDown();
  }

  // A request object on a session of the demo user, whose "S" the
  // transport sends.
  std::shared_ptr<QKNewSeverApi> signedIn() {
    session_ = server().openSession("demo");
    QKHttpClient::takeCsrfString(session_.csrf);
    return QKNewSeverApi::initWithServer(server().baseURL(), server().baseURL(), session_.id);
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

  bool isPrivate() const { return GetParam() == RefEdition::Private; }

  RefSession session_;

 private:
  QKShareCookie::OriginsSource savedOrigins_;
  EditionScope edition_{GetParam() == RefEdition::Private ? "VersionPrivate" : "VersionPublic"};
};

inline std::string sessionEditionName(const ::testing::TestParamInfo<RefEdition>& info) {
  return info.param == RefEdition::Private ? "Private" : "Public";
}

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
