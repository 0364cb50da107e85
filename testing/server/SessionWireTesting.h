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
#include "testing/server/WireTest.h"

namespace qktest {

// The request layer's base: every client's time-out recorded as it is sent.
class SessionWireTestBase : public WireTest {
 protected:
  void SetUp() override {
    WireTest::SetUp();
    savedObserver_ = QKNewSeverApi::setClientObserverForTesting(
        [this](QKHttpClient& client) { timeouts_.push_back(client.timeoutInterval()); });
  }
  void TearDown() override {
    QKNewSeverApi::setClientObserverForTesting(savedObserver_);
    WireTest::TearDown();
  }

  // A request object on a session of the demo user, whose "S" the
  // transport sends.
  std::shared_ptr<QKNewSeverApi> signedIn() {
    session_ = server().openSession("demo");
    QKHttpClient::takeCsrfString(session_.csrf);
    return QKNewSeverApi::initWithServer(server().baseURL(), server().baseURL(), session_.id);
  }

  RefSession session_;
  std::vector<double> timeouts_;

 private:
  QKNewSeverApi::ClientObserver savedObserver_;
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
