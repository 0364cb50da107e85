#include "server/api/QKNetWork.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "foundation/values/QKURLHelper.h"

namespace {

TEST(QKNetWorkTest, TheAgreementPagesFollowTheSessionHost) {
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

}  // namespace
