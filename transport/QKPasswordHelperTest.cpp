/*
 * Runs the password helper and the host probe against a local reference server. Key fetches go
 * through a background thread, since the helper refuses to fetch on the main one. The server's
 * request counts show whether a key was fetched or reused, and decrypting on the server shows
 * whose key was used. Because the kept key outlives a single test, the teardown clears it.
 */
#include "transport/QKPasswordHelper.h"

#include <thread>

#include <gtest/gtest.h>

#include "testing/Edition.h"
#include "testing/RefServerFixture.h"
#include "testing/server/SessionScope.h"
#include "transport/QKHostAvailableRequest.h"
#include "transport/QKHttpClient.h"

namespace {

// Runs the task on a thread of its own and waits: the key is fetched
// synchronously, which the main thread never does.
template <class F>
auto onBackground(F task) {
  // The result type must be default constructible and not void. The join makes the write visible
  // here before the result is returned, and keeps captured references valid while the task runs.
  decltype(task()) result;
  std::thread thread([&] { result = task(); });
  thread.join();
  return result;
}

class QKPasswordHelperTest : public qktest::RefServerTest {
 protected:
  void SetUp() override {
    // The base setup comes first because the session needs the server's address.
    RefServerTest::SetUp();
    savedSession_.session().setServerHost(server().baseURL());
  }
  void TearDown() override {
    // The key store is static, so without this a later test could start with a kept key and its
    // request counts would be off.
    QKPasswordHelper::clearPublicKey();
    RefServerTest::TearDown();
  }
  size_t keyRequests() { return server().requestsTo("/v2/system/get_publickey").size(); }

  qktest::SessionScope savedSession_;
  // The private deployment's login sends encrypted passwords.
  qktest::EditionScope edition_{"VersionPrivate"};
};

TEST_F(QKPasswordHelperTest, EncryptsUnderTheKeyOfTheCurrentServer) {
  auto first = onBackground([this] {
    return QKPasswordHelper::encryptedStringWithPassword(savedSession_.session(), "s3cret");
  });
  ASSERT_TRUE(first);
  EXPECT_EQ(server().decryptPassword(*first), "s3cret");
  auto empty = onBackground([this] {
    return QKPasswordHelper::encryptedStringWithPassword(savedSession_.session(), "");
  });
  EXPECT_EQ(empty, "");
  // Two encryptions, one request: the second call reused the kept key.
  EXPECT_EQ(keyRequests(), 1u);

  // Another server: its own key is fetched, the old one is not used.
  qktest::RefServer other;
  ASSERT_TRUE(other.start());
  savedSession_.session().setServerHost(other.baseURL());
  auto second = onBackground([this] {
    return QKPasswordHelper::encryptedStringWithPassword(savedSession_.session(), "x");
  });
  ASSERT_TRUE(second);
  EXPECT_EQ(other.decryptPassword(*second), "x");
  EXPECT_EQ(other.requestsTo("/v2/system/get_publickey").size(), 1u);
  other.stop();

  // Logout drops the key.
  savedSession_.session().setServerHost(server().baseURL());
  QKPasswordHelper::clearPublicKey();
  onBackground([this] { return QKPasswordHelper::_publicKeyFromServer(savedSession_.session()); });
  // The counter covers the whole test: one fetch for the first encryption and one after the
  // clearing. The other server counts its own requests.
  EXPECT_EQ(keyRequests(), 2u);
}

TEST_F(QKPasswordHelperTest, WithoutAKeyThereIsNothingToSend) {
  // The main thread never waits for the fetch.
  EXPECT_EQ(QKPasswordHelper::encryptedStringWithPassword(savedSession_.session(), "p"),
            std::nullopt);
  // Zero requests shows that the call returned before any fetch, rather than after a failed one.
  EXPECT_EQ(keyRequests(), 0u);

  qktest::RefFault fault;
  fault.status = 500;
  fault.body = qktest::RefFault::Body::NotJSON;
  // The fault has to be used up by one request, since the next call is expected to get a real key.
  server().injectFault("/v2/system/get_publickey", fault);
  EXPECT_EQ(onBackground([this] {
              return QKPasswordHelper::encryptedStringWithPassword(savedSession_.session(), "p");
            }),
            std::nullopt);
  // A failed fetch keeps nothing: the next call asks again.
  EXPECT_TRUE(onBackground([this] {
    return QKPasswordHelper::encryptedStringWithPassword(savedSession_.session(), "p");
  }));
  // One failed and one successful fetch; the call on the main thread adds none.
  EXPECT_EQ(keyRequests(), 2u);
  EXPECT_FALSE(QKPasswordHelper::isEncryptedWithPassword("anything"));
}

TEST_F(QKPasswordHelperTest, TheHostProbeReportsOnly404AndTransportErrors) {
  // The probe address keeps scheme and host, while the given path and query are replaced by the
  // login path.
  EXPECT_EQ(QKHostAvailableRequest("https://h/some/path?q=1").requestUrl(),
            "https://h/v2/user/login_new");
  EXPECT_EQ(QKHostAvailableRequest("not a url").requestUrl(), std::nullopt);

  // The login answers 400 to an empty form: an answer.
  auto answered = onBackground([this] {
    return QKHostAvailableRequest::requestWithHost(server().baseURL() + "/anything")->send();
  });
  // No error means that the server answered, even with a refusal; the request count below confirms
  // that the probe really reached it.
  EXPECT_EQ(answered, std::nullopt);
  EXPECT_EQ(server().requestsTo("/v2/user/login_new").size(), 1u);

  qktest::RefFault missing;
  missing.status = 404;
  server().injectFault("/v2/user/login_new", missing);
  auto notFound = onBackground([this] { return QKHostAvailableRequest(server().baseURL()).send(); });
  ASSERT_TRUE(notFound);
  EXPECT_EQ(notFound->code, 404);

  // The address is copied while the server still runs, then probed after the stop, so the
  // connection itself fails.
  const std::string closed = server().baseURL();
  server().stop();
  auto refused = onBackground([&] { return QKHostAvailableRequest(closed).send(); });
  ASSERT_TRUE(refused);
  // A transport failure is told from a missing page by its domain, and its code must not be
  // mistaken for 404.
  EXPECT_EQ(refused->domain, "NSURLErrorDomain");
  EXPECT_NE(refused->code, 404);
}

}  // namespace
