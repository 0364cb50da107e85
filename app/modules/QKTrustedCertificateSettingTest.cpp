#include "app/modules/QKTrustedCertificateSetting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <httplib.h>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/NSURL.h"
#include "platform/net/NSURLError.h"
#include "platform/net/NSURLSession.h"
#include "testing/Preferences.h"
#include "testing/RefServerFixture.h"
#include "testing/RunLoop.h"

namespace trusted_certificate_test {

using platform::NSURLSessionConfiguration;

class QKTrustedCertificateSettingTest : public qktest::RefServerTest {
 protected:
  qktest::RefServer::Options serverOptions() const override {
    qktest::RefServer::Options options;
    options.tls = true;
    return options;
  }

  void SetUp() override {
    qktest::RefServerTest::SetUp();
    qktest::clearStandardPreferences();
    server().route("GET", "/hello", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("hello", "text/plain");
    });
  }
  void TearDown() override {
    NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(std::nullopt);
    qktest::clearStandardPreferences();
    qktest::RefServerTest::TearDown();
  }

  std::string write(const std::string& name, const std::string& text) {
    const auto file = platform::AppDirectories::tmp() / "ca" / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
  }

  // A request of a session made now, as every request of the app makes one.
  std::optional<platform::Error> fetch() {
    auto session = platform::NSURLSession::sessionWithConfiguration(
        NSURLSessionConfiguration::defaultSessionConfiguration(), nullptr,
        platform::NSURLSession::mainQueue());
    auto request = platform::NSURLRequest::requestWithURL(platform::NSURL::URLWithString(server().url("/hello")));
    auto done = std::make_shared<bool>(false);
    auto error = std::make_shared<std::optional<platform::Error>>();
    session
        ->dataTaskWithRequest(request,
                              [done, error](const auto&, const auto&, const auto& failed) {
                                *done = true;
                                *error = failed;
                              })
        ->resume();
    EXPECT_TRUE(qktest::pumpUntil([&] { return *done; }));
    return *error;
  }
};

// A file that holds no certificate is refused, named in the answer, and
// nothing is kept: the server stays untrusted and hears nothing.
TEST_F(QKTrustedCertificateSettingTest, AFileWithoutACertificateIsRefusedAndNothingIsTrusted) {
  const struct {
    const char* name;
    std::string path;
  } cases[] = {
      {"no such file", (platform::AppDirectories::tmp() / "ca" / "missing.pem").string()},
      {"a text", write("notes.pem", "not a certificate\n")},
      {"an empty file", write("empty.pem", "")},
      {"a broken block",
       write("broken.pem", "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> problem = QKTrustedCertificateSetting::store(c.path);
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find(c.path), std::string::npos) << *problem;
    EXPECT_FALSE(QKTrustedCertificateSetting::storedFile());
    EXPECT_FALSE(QKTrustedCertificateSetting::installStored());
    const size_t before = server().requestCount();
    const auto refused = fetch();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, platform::NSURLErrorServerCertificateUntrusted) << refused->message;
    EXPECT_EQ(server().requestCount(), before);
  }
}

// The server's certificate file is kept by its absolute path and trusted
// beside the system's store by every session made after it is installed; a
// kept file gone later is said once, trusts nothing and is forgotten.
TEST_F(QKTrustedCertificateSettingTest, AKeptCertificateFileIsTrustedByTheNextSessions) {
  const std::string copy = write("company.pem", [&] {
    std::ifstream in(server().certificateFile(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }());
  const auto relative = std::filesystem::relative(copy);
  EXPECT_EQ(QKTrustedCertificateSetting::store(relative.string()), std::nullopt);
  EXPECT_EQ(QKTrustedCertificateSetting::storedFile(), std::filesystem::path(copy).lexically_normal().string());
  EXPECT_EQ(QKTrustedCertificateSetting::installStored(), std::nullopt);
  EXPECT_FALSE(fetch()) << "trusted";
  EXPECT_GT(server().requestCount(), 0u);

  // Unreadable for now, it stays kept, and is said at each start.
  std::filesystem::permissions(copy, std::filesystem::perms::none);
  if (!std::ifstream(copy)) {
    for (int start = 0; start < 2; ++start) EXPECT_TRUE(QKTrustedCertificateSetting::installStored());
    EXPECT_TRUE(QKTrustedCertificateSetting::storedFile());
  }
  std::filesystem::permissions(copy, std::filesystem::perms::owner_all);

  std::filesystem::remove(copy);
  const auto gone = QKTrustedCertificateSetting::installStored();
  ASSERT_TRUE(gone);
  EXPECT_NE(gone->find(copy), std::string::npos);
  const auto refused = fetch();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->code, platform::NSURLErrorServerCertificateUntrusted);
  // Said once, and forgotten: the next starts say nothing.
  EXPECT_FALSE(QKTrustedCertificateSetting::storedFile());
  EXPECT_EQ(QKTrustedCertificateSetting::installStored(), std::nullopt);
}

}  // namespace trusted_certificate_test
