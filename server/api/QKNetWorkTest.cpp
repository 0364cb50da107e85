#include "server/api/QKNetWork.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "files/model/QKUtilPreviewAddress.h"
#include "foundation/util/QKUserDefaults.h"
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

// The file lists' thumbnails reach the facade's router address through the
// file model's maker; only the private deployment has one.
TEST_F(QKNetWorkTest, ThePreviewRouterAddressOfTheFileModelsMaker) {
  const std::shared_ptr<QKNetWork> facade = QKNetWork::shardstance();
  const auto savedHost = facade->hostUrl();
  const auto savedCsrf = facade->csrfString();
  facade->setHostUrl("https://pan.example.com");
  facade->setCsrfString("csrf1");
  qktest::EditionScope edition("VersionPrivate");

  const struct {
    const char* path;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  } cases[] = {
      {"/a/b.png",
       {"type=pic", "width=750", "height=1334", "S=csrf1", "rev=7", "nsid=", "path=/a/b.png",
        "path_type=ent", "prefix_neid=p1", "neid=n1", "hash=h1", "from=0", "root=datahalvex"},
       {"user_type", "preview_agent"}},
      // Image types match in lower or upper case only.
      {"/a/b.JPG", {"type=pic"}, {}},
      {"/a/b.Jpg", {"type=doc"}, {"width"}},
      {"/a/b.pdf",
       {"type=doc", "user_type=mobile", "mobile_ios=mobile_ios", "device_type=mobile"},
       {"width", "height"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string address = QKUtil::previewImageAddress({.path = c.path,
                                                             .pathType = "ent",
                                                             .from = "0",
                                                             .prefixNeid = "p1",
                                                             .neid = "n1",
                                                             .hash = "h1",
                                                             .rev = "7",
                                                             .width = "750",
                                                             .height = "1334"});
    auto url = platform::NSURL::URLWithString(address);
    ASSERT_TRUE(url) << address;
    EXPECT_EQ(url->host(), "pan.example.com");
    EXPECT_EQ(url->path(), "/v2/preview_router");
    const std::string query = "&" + url->query().value_or("") + "&";
    for (const auto& pair : c.present) {
      EXPECT_NE(query.find("&" + pair + "&"), std::string::npos) << pair << " in " << query;
    }
    for (const auto& key : c.absent) {
      EXPECT_EQ(query.find("&" + key + "="), std::string::npos) << key << " in " << query;
    }
  }
  // The text the address carries is kept for the next launch.
  EXPECT_EQ(QKUserDefaults::qk_stringForKey(QKNetWork::kCsrfStringDefaultsKey), "csrf1");
  // The full form: a thumbnail without the revision.
  const std::string thumb = QKNetWork::previewImage({.path = "/a/b.png", .rev = "7"}, "s1",
                                                    /*isThumbImage=*/true, /*uploadRev=*/false);
  EXPECT_NE(thumb.find("preview_agent=thumb"), std::string::npos) << thumb;
  EXPECT_NE(thumb.find("nsid=s1"), std::string::npos) << thumb;
  EXPECT_EQ(thumb.find("rev="), std::string::npos) << thumb;
  // No server address, no address.
  facade->setHostUrl(std::nullopt);
  EXPECT_EQ(QKUtil::previewImageAddress({.path = "/a/b.png"}), "");

  // The public cloud has no such address.
  facade->setHostUrl("https://pan.example.com");
  {
    qktest::EditionScope publicEdition("VersionPublic");
    EXPECT_EQ(QKUtil::previewImageAddress({.path = "/a/b.png"}), "");
  }

  facade->setHostUrl(savedHost);
  facade->setCsrfString(savedCsrf);
}

}  // namespace
