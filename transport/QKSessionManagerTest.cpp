/*
 * Checks the manager against a TLS server that demands a client certificate, and its upload
 * notifications without any server. The fixture writes a PKCS#12 file, configure points the user
 * default and the keychain at it, and fetch makes one request and returns its error, or nullopt on
 * success. The default and the keychain item are process-wide state, so each case sets both before
 * it fetches. The upload test calls the delegate method by hand and collects what is posted.
 */
#include "transport/QKSessionManager.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/foundation/Keychain.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "testing/RefServerFixture.h"
#include "testing/RunLoop.h"

namespace {

namespace fs = std::filesystem;

// A TLS server that demands a client certificate of its own CA.
class QKSessionManagerTest : public qktest::RefServerTest {
 protected:
  qktest::RefServer::Options serverOptions() const override {
    qktest::RefServer::Options options;
    // No CSRF pair on the bare requests of this test.
    options.edition = qktest::RefEdition::Public;
    options.tls = true;
    options.requireClientCertificate = true;
    return options;
  }
  void SetUp() override {
    RefServerTest::SetUp();
    // The process id keeps test processes that run side by side out of each other's folder.
    folder_ = fs::path(::testing::TempDir()) / ("qk-identity-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    identity_ = folder_ / "client.p12";
    // The chmod after this is part of the setup: clientIdentityData refuses a file with any group
    // or other permission bit, whatever mode it was written with.
    ASSERT_TRUE(server().writeClientIdentity(identity_, "pass-phrase"));
    ::chmod(identity_.c_str(), 0600);
  }
  // The default and the keychain item outlive the fixture object, so they are removed here lest a
  // later test start with an identity configured.
  void TearDown() override {
    defaults()->removeObjectForKey(QKSessionManager::kClientIdentityPathKey);
    platform::Keychain::defaultKeychain()->deleteItem(QKSessionManager::kClientIdentityService,
                                                      QKSessionManager::kClientIdentityAccount);
    fs::remove_all(folder_);
    RefServerTest::TearDown();
  }
  static std::shared_ptr<platform::NSUserDefaults> defaults() {
    return platform::NSUserDefaults::standardUserDefaults();
  }
  void configure(const fs::path& path, std::optional<std::string> passphrase) {
    defaults()->setObject(Json(path.string()), QKSessionManager::kClientIdentityPathKey);
    auto keychain = platform::Keychain::defaultKeychain();
    if (passphrase) {
      keychain->setItem(QKSessionManager::kClientIdentityService,
                        QKSessionManager::kClientIdentityAccount,
                        std::vector<uint8_t>(passphrase->begin(), passphrase->end()));
    } else {
      // Deleting, rather than leaving the item alone, keeps the passphrase of an earlier configure
      // call from serving a case that wants none.
      keychain->deleteItem(QKSessionManager::kClientIdentityService,
                           QKSessionManager::kClientIdentityAccount);
    }
  }
  // One request on a session whose delegate is the shared manager and
  // which trusts the server's own certificate when asked to.
  std::optional<platform::Error> fetch(bool trustServer) {
    auto configuration = platform::NSURLSessionConfiguration::defaultSessionConfiguration();
    if (trustServer) configuration->additionalTrustedCertificatesFile = server().certificateFile();
    // A session of its own for each call, because the extra trusted certificate belongs to the
    // configuration and the shared session is built from the default one.
    auto session = platform::NSURLSession::sessionWithConfiguration(
        configuration, QKSessionManager::sessionManagerInstance());
    bool done = false;
    std::optional<platform::Error> result;
    long status = 0;
    auto task = session->dataTaskWithRequest(
        platform::NSURLRequest::requestWithURL(
            platform::NSURL::URLWithString(server().url("/v2/system/get_publickey"))),
        [&](const std::vector<uint8_t>&, const std::shared_ptr<platform::NSHTTPURLResponse>& response,
            const std::optional<platform::Error>& error) {
          result = error;
          status = response ? response->statusCode() : 0;
          // Setting done through the main queue, which pumpUntil serves, means result and status
          // are already written when the waiting code goes on to read them.
          platform::DispatchQueue::main().async([&] { done = true; });
        });
    task->resume();
    EXPECT_TRUE(qktest::pumpUntil([&] { return done; }));
    session->finishTasksAndInvalidate();
    // A status is only meaningful without a transport error. A wrong status is recorded as a test
    // failure here, yet the caller still gets nullopt.
    if (!result) {
      EXPECT_EQ(status, 200);
    }
    return result;
  }

  fs::path folder_;
  fs::path identity_;
};

TEST_F(QKSessionManagerTest, PresentsTheConfiguredIdentityOnly) {
  configure(identity_, "pass-phrase");
  EXPECT_EQ(fetch(true), std::nullopt);

  // The server's own certificate is refused unless it is trusted.
  auto untrusted = fetch(false);
  // Stops the test when there was no error, since the next line dereferences it.
  ASSERT_TRUE(untrusted);
  EXPECT_EQ(untrusted->code, platform::NSURLErrorServerCertificateUntrusted);

  struct Case {
    const char* name;
    mode_t mode;
    std::optional<std::string> passphrase;
  } refused[] = {
      {"a file others can read", 0644, "pass-phrase"},
      {"no passphrase", 0600, std::nullopt},
      {"a wrong passphrase", 0600, "wrong"},
  };
  // Each case departs from the working setup in one point. The mode is set anew every round, so
  // the 0644 of the first case does not linger and make the passphrase cases fail for the wrong
  // reason.
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    ::chmod(identity_.c_str(), c.mode);
    configure(identity_, c.passphrase);
    // True here means that an error came back. The server is trusted in this call, so its own
    // certificate is not what fails.
    EXPECT_TRUE(fetch(true));
  }
  // The last round left the file in place with mode 0600, so only the missing path can explain the
  // empty result.
  defaults()->removeObjectForKey(QKSessionManager::kClientIdentityPathKey);
  EXPECT_FALSE(QKSessionManager::clientIdentityData());
}

TEST(QKSessionManagerUploadTest, OneSessionAndOneNotificationPerStep) {
  auto manager = QKSessionManager::sessionManagerInstance();
  // Two different directions must give the very same session object, not merely an equal one.
  EXPECT_EQ(manager->getSessionManager(0), manager->getSessionManager(3));
  EXPECT_EQ(manager->getSessionManager(0)->delegate(), manager);

  std::vector<std::string> steps;
  // The address of steps serves as the observer's identity, and removeObserver below has to be
  // given the same one.
  platform::NSNotificationCenter::defaultCenter().addObserver(
      &steps, QKSessionManager::kSentUploadProgressNotification,
      [&](const platform::NSNotification& note) {
        steps.push_back(note.userInfo.at("progress").get<std::string>().value_or(""));
      });
  // Never resumed, so nothing is sent to this address; the task is only there to be passed to the
  // delegate call.
  auto task = manager->getSessionManager(0)->dataTaskWithRequest(
      platform::NSURLRequest::requestWithURL(platform::NSURL::URLWithString("http://127.0.0.1:9/")));
  for (int i = 0; i < 3; ++i) {
    manager->didSendBodyData(*manager->getSessionManager(0), *task, 32768, 32768 * (i + 1), 98304);
  }
  // The block refers to the local steps, so it must be unregistered before the test returns.
  platform::NSNotificationCenter::defaultCenter().removeObserver(&steps);
  // Three equal entries show that the step size is posted: running totals would have read 32768,
  // 65536 and 98304.
  EXPECT_EQ(steps, (std::vector<std::string>(3, "32768")));
}

}  // namespace
