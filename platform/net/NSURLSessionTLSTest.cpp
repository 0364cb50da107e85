/*
 * Checks when a session accepts a TLS server, how it presents a client certificate and which
 * sessions may share a connection. The server can answer with the client's port, so equal ports
 * mean one connection and different ports mean two. portOf reduces a request to that port, while
 * fetch keeps the response and the error; both build a new session per call, so reuse between
 * calls comes from something that outlives the session. A virtual hook turns the same fixture into
 * one whose server demands a client certificate.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <httplib.h>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/NSURL.h"
#include "platform/net/NSURLSession.h"
#include "platform/net/SecIdentity.h"
#include "testing/RefServerFixture.h"
#include "testing/RunLoop.h"
#include "testing/TLS.h"
#include "testing/Threads.h"

namespace nsurlsession_tls_test {

using platform::Error;
using platform::NSHTTPURLResponse;
using platform::NSURL;
using platform::NSURLAuthenticationChallenge;
using platform::NSURLCredential;
using platform::NSURLRequest;
using platform::NSURLSession;
using platform::NSURLSessionAuthChallengeDisposition;
using platform::NSURLSessionChallengeCompletion;
using platform::NSURLSessionConfiguration;
using platform::NSURLSessionDelegate;
using platform::SecIdentity;

// Leaves the body out: the tests that use fetch look at the status and the error.
struct Outcome {
  bool done = false;
  std::shared_ptr<NSHTTPURLResponse> response;
  std::optional<Error> error;
};

// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// vector and not an error, so a caller notices it only at the next step.
std::vector<uint8_t> readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A passphrase made per run: none lives in the tree.
std::string passphrase() {
  // Static, so the identity files are written and imported with the same value throughout the run;
  // a new value per call would make the imports fail.
  static const std::string made = "p" + std::to_string(std::random_device{}());
  return made;
}

class TLSTest : public qktest::RefServerTest {
 protected:
  qktest::RefServer::Options serverOptions() const override {
    qktest::RefServer::Options options;
    options.tls = true;
    // Asks the virtual hook, so a derived fixture changes this one option and inherits the rest.
    options.requireClientCertificate = requireClientCertificate();
    return options;
  }
  virtual bool requireClientCertificate() const { return false; }

  void SetUp() override {
    // The base set-up comes before the first use of server() here.
    qktest::RefServerTest::SetUp();
    server().route("GET", "/hello", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("hello", "text/plain");
    });
    // The client's port, which tells the connection apart.
    server().route("GET", "/port",
                   [](const httplib::Request& request, httplib::Response& response) {
                     response.set_content(std::to_string(request.remote_port), "text/plain");
                   });
    // The same, and the connection ends after the reply.
    server().route("GET", "/last",
                   [](const httplib::Request& request, httplib::Response& response) {
                     // With the connection closed after this reply, the next request has to open a
                     // new one. That lets a test look at handshakes instead of reuse.
                     response.set_header("Connection", "close");
                     response.set_content(std::to_string(request.remote_port), "text/plain");
                   });
  }

  // Trusts the server's certificate and a self-signed one of its own.
  std::shared_ptr<NSURLSessionConfiguration> widerTrust(const std::string& name) {
    // The caller's name gives the folder, which keeps the files of different tests apart.
    const auto folder = platform::AppDirectories::tmp() / name;
    auto extra = qktest::writeSelfSignedCertificate(folder);
    // Non-fatal, since the function returns a value. Without the extra certificate the file would
    // hold the server's alone, and the test is already marked as failed.
    EXPECT_TRUE(extra);
    const auto file = folder / "both.pem";
    std::filesystem::copy_file(server().certificateFile(), file,
                               std::filesystem::copy_options::overwrite_existing);
    if (extra) {
      // A PEM file may hold several certificates one after another, so appending the second one
      // gives a file that trusts both.
      std::ofstream out(file, std::ios::app);
      const auto bytes = readFile(extra->certificate);
      out << std::string(bytes.begin(), bytes.end());
    }
    auto configuration = NSURLSessionConfiguration::defaultSessionConfiguration();
    configuration->additionalTrustedCertificatesFile = file.string();
    return configuration;
  }

  // The port a request of a new session came from, "" on failure; the
  // session is gone when it answers.
  std::string portOf(std::shared_ptr<NSURLSessionConfiguration> configuration,
                     std::shared_ptr<NSURLSessionDelegate> delegate = nullptr,
                     const std::string& path = "/port") {
    auto session = NSURLSession::sessionWithConfiguration(configuration, std::move(delegate),
                                                          NSURLSession::mainQueue());
    auto request = NSURLRequest::requestWithURL(NSURL::URLWithString(server().url(path)));
    // Three states: an empty optional while the task runs, an empty string once it failed, and the
    // digits of the port once it succeeded. The wait below needs the first to differ from the
    // second.
    auto port = std::make_shared<std::optional<std::string>>();
    session
        ->dataTaskWithRequest(request,
                              [port](std::vector<uint8_t> data, const auto&, const auto& error) {
                                *port = error ? "" : std::string(data.begin(), data.end());
                              })
        ->resume();
    EXPECT_TRUE(qktest::pumpUntil([&] { return port->has_value(); }));
    // A wait that gave up also yields "", so callers check for a non-empty port before they
    // compare it with others.
    return port->value_or("");
  }

  std::shared_ptr<NSURLSessionConfiguration> trusting() {
    auto configuration = NSURLSessionConfiguration::defaultSessionConfiguration();
    // Exactly the server's own certificate. This is the trust the sharing tests use as their base.
    configuration->additionalTrustedCertificatesFile = server().certificateFile();
    return configuration;
  }

  // Unlike portOf, keeps the error, for tests that need to know why a handshake failed.
  Outcome fetch(std::shared_ptr<NSURLSessionConfiguration> configuration,
                std::shared_ptr<NSURLSessionDelegate> delegate = nullptr) {
    auto session = NSURLSession::sessionWithConfiguration(configuration, std::move(delegate),
                                                          NSURLSession::mainQueue());
    auto request = NSURLRequest::requestWithURL(NSURL::URLWithString(server().url("/hello")));
    auto outcome = std::make_shared<Outcome>();
    session
        ->dataTaskWithRequest(request,
                              [outcome](const auto&, const auto& response, const auto& error) {
                                outcome->done = true;
                                outcome->response = response;
                                outcome->error = error;
                              })
        ->resume();
    EXPECT_TRUE(qktest::pumpUntil([&] { return outcome->done; }));
    return *outcome;
  }

  // Goes through a real PKCS#12 file: the server writes it and the import reads it back. The
  // foreign kind is one that the server turns down when it is presented.
  std::shared_ptr<SecIdentity> identity(bool foreign = false) {
    const auto file = platform::AppDirectories::tmp() / (foreign ? "foreign.p12" : "client.p12");
    std::filesystem::create_directories(file.parent_path());
    const bool written = foreign ? server().writeForeignClientIdentity(file, passphrase())
                                 : server().writeClientIdentity(file, passphrase());
    EXPECT_TRUE(written);
    std::shared_ptr<SecIdentity> out;
    EXPECT_EQ(platform::SecPKCS12Import(readFile(file), passphrase(), &out),
              platform::errSecSuccess);
    return out;
  }
};

TEST_F(TLSTest, ASelfSignedServerIsRefusedUnlessItsCertificateIsTrusted) {
  auto refused = fetch(NSURLSessionConfiguration::defaultSessionConfiguration());
  ASSERT_TRUE(refused.error);
  EXPECT_EQ(refused.error->code, platform::NSURLErrorServerCertificateUntrusted)
      << refused.error->message;
  // The refusal happens during the handshake, so no HTTP request has reached the server.
  EXPECT_EQ(server().requestCount(), 0u);

  auto trusted = fetch(trusting());
  ASSERT_FALSE(trusted.error) << trusted.error->message;
  EXPECT_EQ(trusted.response->statusCode(), 200);

  // The process-wide setting reaches new default configurations.
  NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(
      server().certificateFile());
  auto byDefault = fetch(NSURLSessionConfiguration::defaultSessionConfiguration());
  // Put back before any check, because the setting is process-wide and would otherwise let later
  // tests pass without naming a certificate.
  NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(std::nullopt);
  EXPECT_FALSE(byDefault.error);
  // Shows that the reset took effect: a new default configuration is refused again.
  EXPECT_TRUE(fetch(NSURLSessionConfiguration::defaultSessionConfiguration()).error);
}

TEST_F(TLSTest, SessionsOfOneTrustShareConnectionsAndOthersNever) {
  const std::string first = portOf(trusting());
  ASSERT_FALSE(first.empty());
  // A session made after the first one is gone takes its connection.
  EXPECT_EQ(portOf(trusting()), first);

  // The server's certificate and one more: another trust, although the
  // server passes under both.
  auto wider = widerTrust("wider");
  const std::string other = portOf(wider);
  ASSERT_FALSE(other.empty());
  EXPECT_NE(other, first);
  // The wider trust does reuse its own connection, so the different port above comes from the
  // trust and not from reuse being off.
  EXPECT_EQ(portOf(wider), other);

  // The same certificates in another file are the same trust.
  const auto copy = platform::AppDirectories::tmp() / "copy.pem";
  std::filesystem::copy_file(server().certificateFile(), copy,
                             std::filesystem::copy_options::overwrite_existing);
  // (Each is compared with a connection of its trust used just before: on a
  // loaded machine the server may have closed one that waited meanwhile.)
  auto sameByContent = NSURLSessionConfiguration::defaultSessionConfiguration();
  sameByContent->additionalTrustedCertificatesFile = copy.string();
  const std::string firstAgain = portOf(trusting());
  // Equal ports for two different paths show that the contents of the file decide, not its name.
  EXPECT_EQ(portOf(sameByContent), firstAgain);
  // And a file that changed is read again.
  std::filesystem::copy_file(*wider->additionalTrustedCertificatesFile, copy,
                             std::filesystem::copy_options::overwrite_existing);
  const std::string otherAgain = portOf(wider);
  EXPECT_NE(otherAgain, firstAgain);
  EXPECT_EQ(portOf(sameByContent), otherAgain);

  // A session with a delegate keeps to itself.
  const std::string delegated = portOf(trusting(), std::make_shared<NSURLSessionDelegate>());
  ASSERT_FALSE(delegated.empty());
  EXPECT_NE(delegated, first);
  EXPECT_NE(delegated, other);
}

TEST_F(TLSTest, ANewConnectionOfTheSameTrustResumesTheTLSSession) {
  // The counters cover the whole process and include earlier tests, so only differences between
  // two readings mean anything.
  const auto before = NSURLSession::connectionStatistics();
  // Asks for "/last", which ends its connection, so the second request cannot reuse it and has to
  // connect again.
  const std::string first = portOf(trusting(), nullptr, "/last");
  ASSERT_FALSE(first.empty());
  const std::string second = portOf(trusting());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(second, first);
  const auto resumed = NSURLSession::connectionStatistics();
  // Two connections were opened: the first with a full handshake, the second resuming the session
  // that the first one set up.
  EXPECT_EQ(resumed.connectionsOpened - before.connectionsOpened, 2u);
  EXPECT_EQ(resumed.fullHandshakes - before.fullHandshakes, 1u);
  EXPECT_EQ(resumed.resumedHandshakes - before.resumedHandshakes, 1u);

  // Another trust resumes nothing of it.
  auto wider = widerTrust("resume");
  ASSERT_FALSE(portOf(wider).empty());
  const auto after = NSURLSession::connectionStatistics();
  // The wider trust costs one more full handshake, although the server is the same and a resumable
  // session for it exists under the other trust.
  EXPECT_EQ(after.fullHandshakes - resumed.fullHandshakes, 1u);
  EXPECT_EQ(after.resumedHandshakes - resumed.resumedHandshakes, 0u);
}

// The same fixture with a server that asks for a client certificate. The TLSTest cases are not
// repeated here, since they are bound to the base class.
class ClientCertificateTest : public TLSTest {
 protected:
  bool requireClientCertificate() const override { return true; }
};

// Answers a challenge at once with a fixed disposition and records what it was asked and on which
// thread. The test reads the records after the task has ended.
class ChallengeAnswerer : public NSURLSessionDelegate {
 public:
  ChallengeAnswerer(NSURLSessionAuthChallengeDisposition disposition,
                    std::shared_ptr<SecIdentity> identity)
      : disposition_(disposition), identity_(std::move(identity)) {}

  void didReceiveChallenge(NSURLSession&,
                           const NSURLAuthenticationChallenge& challenge,
                           NSURLSessionChallengeCompletion completion) override {
    methods.push_back(challenge.protectionSpace()->authenticationMethod());
    host = challenge.protectionSpace()->host();
    onMain = platform::isMainThread();
    std::shared_ptr<NSURLCredential> credential;
    // Without an identity the credential stays null, which is what the default-handling row passes
    // on.
    if (identity_) {
      credential = NSURLCredential::credentialWithIdentity(
          identity_, {identity_->copyCertificate()}, NSURLCredential::kPersistencePermanent);
    }
    // The handshake depends on this answer, so the completion is called on each path through the
    // method.
    completion(disposition_, credential);
  }

  // One entry per challenge, so comparing it with a one-element list also proves that the delegate
  // was asked just once.
  std::vector<std::string> methods;
  std::string host;
  bool onMain = false;

 private:
  NSURLSessionAuthChallengeDisposition disposition_;
  std::shared_ptr<SecIdentity> identity_;
};

TEST_F(ClientCertificateTest, TheConfiguredIdentityIsPresentedAndNoneMeansRefusal) {
  auto without = fetch(trusting());
  ASSERT_TRUE(without.error);
  EXPECT_EQ(without.error->code, platform::NSURLErrorClientCertificateRequired)
      << without.error->message;

  auto configuration = trusting();
  configuration->clientIdentity = identity();
  auto with = fetch(configuration);
  ASSERT_FALSE(with.error) << with.error->message;
  EXPECT_EQ(with.response->statusCode(), 200);

  auto foreign = trusting();
  foreign->clientIdentity = identity(/*foreign=*/true);
  // A certificate that is presented and turned down has its own error code, so a caller can tell
  // it from having presented none.
  auto rejected = fetch(foreign);
  ASSERT_TRUE(rejected.error);
  EXPECT_EQ(rejected.error->code, platform::NSURLErrorClientCertificateRejected)
      << rejected.error->message;
}

TEST_F(ClientCertificateTest, OnlySessionsOfOneIdentityShareConnections) {
  const auto file = platform::AppDirectories::tmp() / "shared.p12";
  std::filesystem::create_directories(file.parent_path());
  ASSERT_TRUE(server().writeClientIdentity(file, passphrase()));
  // Two imports of one file are one identity.
  std::shared_ptr<SecIdentity> imported[2];
  for (auto& identity : imported) {
    // The imports give two separate objects. If sharing went by pointer, the second session below
    // would open a connection of its own.
    ASSERT_EQ(platform::SecPKCS12Import(readFile(file), passphrase(), &identity),
              platform::errSecSuccess);
  }
  auto presenting = [&](const std::shared_ptr<SecIdentity>& identity) {
    auto configuration = trusting();
    configuration->clientIdentity = identity;
    return configuration;
  };
  const std::string first = portOf(presenting(imported[0]));
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(portOf(presenting(imported[1])), first);

  // Another identity of the same CA, which the server accepts as well.
  const std::string other = portOf(presenting(identity()));
  ASSERT_FALSE(other.empty());
  EXPECT_NE(other, first);
  // No identity: the connection that presented one is not for it.
  EXPECT_EQ(portOf(trusting()), "");
}

TEST_F(ClientCertificateTest, TheDelegateAnswersTheChallengeOnItsQueue) {
  struct Case {
    const char* name;
    NSURLSessionAuthChallengeDisposition disposition;
    bool withIdentity;
    // Empty where the exchange is expected to succeed.
    std::optional<long> code;
  };
  const Case cases[] = {
      {"credential", NSURLSessionAuthChallengeDisposition::UseCredential, true, std::nullopt},
      {"default, no identity", NSURLSessionAuthChallengeDisposition::PerformDefaultHandling, false,
       platform::NSURLErrorClientCertificateRequired},
      {"cancel", NSURLSessionAuthChallengeDisposition::CancelAuthenticationChallenge, true,
       platform::NSURLErrorCancelled},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new delegate per row starts with empty records, and its session does not take a shared
    // connection, so the handshake and its challenge happen again in each row.
    auto delegate =
        std::make_shared<ChallengeAnswerer>(c.disposition, c.withIdentity ? identity() : nullptr);
    auto outcome = fetch(trusting(), delegate);
    EXPECT_EQ(delegate->methods,
              std::vector<std::string>{platform::NSURLAuthenticationMethodClientCertificate});
    // The protection space gives the bare host, without the server's port.
    EXPECT_EQ(delegate->host, "127.0.0.1");
    EXPECT_TRUE(delegate->onMain);
    if (c.code) {
      // Fatal, because the next line reads the error.
      ASSERT_TRUE(outcome.error);
      EXPECT_EQ(outcome.error->code, *c.code) << outcome.error->message;
    } else {
      ASSERT_FALSE(outcome.error) << outcome.error->message;
      EXPECT_EQ(outcome.response->statusCode(), 200);
    }
  }
}

TEST_F(ClientCertificateTest, ASynchronousSendPresentsTheConfiguredIdentity) {
  auto configuration = trusting();
  configuration->clientIdentity = identity();
  auto session = NSURLSession::sessionWithConfiguration(configuration);
  auto request = NSURLRequest::requestWithURL(NSURL::URLWithString(server().url("/hello")));
  auto result = std::make_shared<NSURLSession::SynchronousResult>();
  // Run off the main thread, where a synchronous send is allowed. The captures are shared pointers
  // held by value, so a send that overran the ten seconds would still write to live memory.
  ASSERT_TRUE(qktest::finishWithin(std::chrono::seconds(10), {[session, request, result] {
                                     *result = session->sendSynchronousRequest(request);
                                   }}));
  ASSERT_FALSE(result->error) << result->error->message;
  EXPECT_EQ(result->response->statusCode(), 200);
}

TEST(SecPKCS12ImportTest, RefusesAWrongPassphraseAndDataThatIsNoIdentity) {
  qktest::RefServer::Options options;
  options.tls = true;
  options.requireClientCertificate = true;
  // This server serves just as the source of a real identity file; no request is sent to it.
  qktest::RefServer server(options);
  ASSERT_TRUE(server.start());
  const auto file = platform::AppDirectories::tmp() / "import.p12";
  std::filesystem::create_directories(file.parent_path());
  ASSERT_TRUE(server.writeClientIdentity(file, passphrase()));
  const auto data = readFile(file);

  std::shared_ptr<SecIdentity> identity;
  // A wrong passphrase and unreadable data give different codes, so a caller can ask for the
  // passphrase again in the first case alone.
  EXPECT_EQ(platform::SecPKCS12Import(data, passphrase() + "x", &identity),
            platform::errSecAuthFailed);
  // The out parameter stays null after a failed import.
  EXPECT_FALSE(identity);
  EXPECT_EQ(platform::SecPKCS12Import({1, 2, 3}, passphrase(), &identity), platform::errSecDecode);
  // Valid data and the right passphrase, so the missing out pointer is what is refused here.
  EXPECT_EQ(platform::SecPKCS12Import(data, passphrase(), nullptr), platform::errSecParam);
  ASSERT_EQ(platform::SecPKCS12Import(data, passphrase(), &identity), platform::errSecSuccess);
  EXPECT_EQ(identity->copyCertificate()->subjectSummary(), "Reference client");
  EXPECT_FALSE(identity->copyCertificate()->data().empty());
}

}  // namespace nsurlsession_tls_test
