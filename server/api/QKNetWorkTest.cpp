#include "server/api/QKNetWork.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "foundation/values/QKURLHelper.h"
#include "platform/foundation/NSURL.h"
#include "testing/Edition.h"
#include "testing/wiring/AppSources.h"
#include "transport/QKHttpClient.h"
#include "transport/QKShareCookie.h"

namespace {

// The facade's sources, as the app installs them.
class QKNetWorkTest : public testing::Test {
 protected:
  void SetUp() override { qktest::useAppSources<qktest::SourceOwner::facade>(); }
};

TEST_F(QKNetWorkTest, TheAgreementPagesFollowTheSessionHost) {
  const std::shared_ptr<QKNetWork> facade = QKNetWork::shardstance();
  const std::optional<std::string> saved = facade->hostUrl();

  facade->setHostUrl(std::nullopt);
  EXPECT_EQ(qk_privacyAgreementURL(), std::nullopt);
  EXPECT_EQ(qk_serviceAgreementURL(), std::nullopt);

  facade->setHostUrl("https://pan.example.com");
  EXPECT_EQ(qk_privacyAgreementURL(), "https://pan.example.com/privacy.html");
  EXPECT_EQ(qk_serviceAgreementURL(), "https://pan.example.com/agreement.html");

  // A later session's host is read afresh.
  facade->setHostUrl("https://other.example.com:8443");
  EXPECT_EQ(qk_serviceAgreementURL(), "https://other.example.com:8443/agreement.html");

  facade->setHostUrl(saved);
}

TEST_F(QKNetWorkTest, TheTransportFollowsTheSessionsHostsAndCSRFText) {
  const std::shared_ptr<QKNetWork> facade = QKNetWork::shardstance();
  const auto savedHost = facade->hostUrl();
  const auto savedFileHost = facade->fileHostUrl();
  const auto savedCsrf = facade->csrfString();
  auto isOrigin = [](const char* url) {
    return QKShareCookie::isSessionOrigin(platform::NSURL::URLWithString(url).get());
  };

  facade->setHostUrl("https://pan.example.com");
  facade->setFileHostUrl("https://files.example.com:8443");
  EXPECT_TRUE(isOrigin("https://pan.example.com/v2/metadata"));
  EXPECT_TRUE(isOrigin("https://files.example.com:8443/v2/put"));
  EXPECT_FALSE(isOrigin("https://files.example.com/v2/put"));
  EXPECT_FALSE(isOrigin("https://collector.example.com/beacon"));

  qktest::EditionScope edition("VersionPrivate");
  facade->setCsrfString("c1");
  EXPECT_EQ(QKHttpClient::HTTPBodyWithParametersVersionPrivate(Json{{"a", "1"}}), "a=1&S=c1");
  facade->setCsrfString(std::nullopt);
  EXPECT_EQ(QKHttpClient::HTTPBodyWithParametersVersionPrivate(std::nullopt), "S=");
  // A login's new "S" becomes the facade's text.
  QKHttpClient::takeCsrfString("c2");
  EXPECT_EQ(facade->csrfString(), "c2");

  facade->setHostUrl(savedHost);
  facade->setFileHostUrl(savedFileHost);
  facade->setCsrfString(savedCsrf);
  QKShareCookie::cleanShareCookies();
}

}  // namespace
