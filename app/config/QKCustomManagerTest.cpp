#include "app/config/QKCustomManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/util/QKUserDefaults.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "testing/Edition.h"
#include "testing/FixtureBundle.h"
#include "testing/Plists.h"

namespace {

const std::string kSloganHiddenList =
    qktest::xmlPlist("<dict><key>QKLoginPageSloganHidden</key><true/></dict>");

// Counts the customisation's change notifications while it lives.
class NotificationCounter {
 public:
  NotificationCounter() {
    platform::NSNotificationCenter::defaultCenter().addObserver(
        this, QKCustomManager::kCustomTypeChangingNotification,
        [this](const platform::NSNotification& notification) {
          notifications.push_back(notification);
        });
  }
  ~NotificationCounter() { platform::NSNotificationCenter::defaultCenter().removeObserver(this); }

  std::vector<platform::NSNotification> notifications;
};

class QKCustomManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    QKUserDefaults::qk_removeObjectForKey(QKCustomManager::kCustomConfigDefaultsKey);
    manager().setForceUpdate(false);
  }
  void TearDown() override {
    QKUserDefaults::qk_removeObjectForKey(QKCustomManager::kCustomConfigDefaultsKey);
    manager().setForceUpdate(false);
  }

  static QKCustomManager& manager() { return QKCustomManager::manager(); }

  qktest::EditionScope edition_{"VersionPrivate"};
};

TEST_F(QKCustomManagerTest, SetupReadsTheBundlesCustomisation) {
  // The app's own list: the private deployment shows the slogan.
  manager().setup();
  ASSERT_TRUE(manager().customConfig());
  EXPECT_EQ(manager().customConfig()->type(), QKCustomConfig::kTypePropertyList);
  EXPECT_FALSE(manager().customConfig()->isSloganAtLoginPageHidden());
  EXPECT_TRUE(manager().customConfig()->configDictionary());
}

TEST_F(QKCustomManagerTest, SetupWithoutANameOrASavedCopyGivesTheBuiltInCustomisation) {
  NotificationCounter counter;
  manager().setupWithConfigPlistFileName("");
  ASSERT_TRUE(manager().customConfig());
  EXPECT_EQ(manager().customConfig()->type(), QKCustomConfig::kTypeDefault);
  // Set-up neither saves nor notifies.
  EXPECT_FALSE(QKUserDefaults::qk_dataForKey(QKCustomManager::kCustomConfigDefaultsKey));
  EXPECT_TRUE(counter.notifications.empty());
}

TEST_F(QKCustomManagerTest, AReplacementIsSavedAnnouncedAndWinsTheNextSetupUnlessForced) {
  qktest::FixtureBundle bundle{{"Custom.plist", kSloganHiddenList}};
  NotificationCounter counter;
  auto replacement = std::make_shared<QKCustomConfig>();
  replacement->setType(7);
  replacement->setEnterpriseCode("ACME");

  manager().setCustomConfig(replacement);
  EXPECT_EQ(manager().customConfig(), replacement);
  ASSERT_EQ(counter.notifications.size(), 1u);
  EXPECT_FALSE(counter.notifications[0].object);
  EXPECT_TRUE(counter.notifications[0].userInfo.empty());
  EXPECT_TRUE(QKUserDefaults::qk_dataForKey(QKCustomManager::kCustomConfigDefaultsKey));

  manager().setupWithConfigPlistFileName("Custom");
  auto restored = manager().customConfig();
  ASSERT_TRUE(restored);
  EXPECT_NE(restored, replacement);
  EXPECT_EQ(restored->type(), 7);
  EXPECT_EQ(restored->enterpriseCode(), "ACME");
  EXPECT_FALSE(restored->isSloganAtLoginPageHidden());

  manager().setForceUpdate(true);
  manager().setupWithConfigPlistFileName("Custom");
  EXPECT_EQ(manager().customConfig()->type(), QKCustomConfig::kTypePropertyList);
  EXPECT_TRUE(manager().customConfig()->isSloganAtLoginPageHidden());
  EXPECT_EQ(counter.notifications.size(), 1u);
}

TEST_F(QKCustomManagerTest, NoReplacementChangesNothing) {
  manager().setupWithConfigPlistFileName(std::nullopt);
  auto current = manager().customConfig();
  NotificationCounter counter;
  manager().setCustomConfig(nullptr);
  EXPECT_EQ(manager().customConfig(), current);
  EXPECT_TRUE(counter.notifications.empty());
  EXPECT_FALSE(QKUserDefaults::qk_dataForKey(QKCustomManager::kCustomConfigDefaultsKey));
}

TEST_F(QKCustomManagerTest, ASavedCopyThatDoesNotDecodeIsPassedOver) {
  qktest::FixtureBundle bundle{{"Custom.plist", kSloganHiddenList}};
  QKUserDefaults::qk_setData(std::vector<uint8_t>{'b', 'a', 'd'},
                             QKCustomManager::kCustomConfigDefaultsKey);
  manager().setupWithConfigPlistFileName("Custom");
  ASSERT_TRUE(manager().customConfig());
  EXPECT_TRUE(manager().customConfig()->isSloganAtLoginPageHidden());
}

TEST_F(QKCustomManagerTest, AReplacementWithoutAnArchiveClearsTheSavedCopy) {
  manager().setCustomConfig(std::make_shared<QKCustomConfig>());
  ASSERT_TRUE(QKUserDefaults::qk_dataForKey(QKCustomManager::kCustomConfigDefaultsKey));

  NotificationCounter counter;
  auto unarchivable = std::make_shared<QKCustomConfig>();
  unarchivable->setConfigDictionary(Json{{"nothing", nullptr}});
  manager().setCustomConfig(unarchivable);
  EXPECT_EQ(manager().customConfig(), unarchivable);
  EXPECT_FALSE(QKUserDefaults::qk_dataForKey(QKCustomManager::kCustomConfigDefaultsKey));
  EXPECT_EQ(counter.notifications.size(), 1u);
}

}  // namespace
