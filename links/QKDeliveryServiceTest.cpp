#include "links/QKDeliveryService.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "links/model/QKDelivery.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "share/panel/QKShareMenu.h"
#include "testing/Edition.h"
#include "testing/RunLoop.h"
#include "testing/share/ShareMenuTesting.h"
#include "testing/UITestSupport.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

class QKDeliveryServicePanelTest : public ::testing::Test {
 protected:
  qktest::EditionScope edition_{"VersionPrivate"};

  void SetUp() override {
    window_ = std::make_shared<platform::UIWindow>();
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    if (auto menu = QKShareMenu::shownMenu()) menu->removeFromSuperview();
    window_.reset();
    platform::UIApplication::resetForTesting();
  }

  static std::shared_ptr<QKDelivery> link(const Json& approveStatus, int status) {
    Json reply = {{"code", "P1"}, {"creator_remark", "r"}, {"mode", "r"}, {"delivery_status", status}};
    if (!approveStatus.is_null()) reply["approve_status"] = approveStatus;
    return QKDelivery::modelWithDictionary(reply);
  }

  std::shared_ptr<platform::UIWindow> window_;
};

TEST_F(QKDeliveryServicePanelTest, ChannelsAndTheSettingsRowFollowTheLink) {
  struct Case {
    const char* name;
    Json approveStatus;
    int status;
    bool channels;
    bool settings;
  } cases[] = {
      {"in use", nullptr, 1, true, true},
      {"invalid", nullptr, 2, false, true},
      {"waiting to be submitted", 0, 1, true, false},
      {"rejected", 3, 1, false, true},
  };
  auto service = std::make_shared<QKDeliveryServiceVersionPrivate>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto delivery = link(c.approveStatus, c.status);
    auto menu = service->showSharePanel(delivery, nullptr);
    ASSERT_TRUE(menu);
    EXPECT_EQ(QKShareMenu::shownMenu(), menu);
    // Title, channels, settings, cancel.
    ASSERT_EQ(menu->contentView()->actions().size(), 4u);
    auto channels = qktest::shareMenuChannelRow(*menu);
    ASSERT_TRUE(channels);
    for (const auto& item : channels->subItemsAction()->subItems)
      EXPECT_EQ(item->isEnabled(), c.channels);
    auto settings = qktest::shareMenuRow(*menu, 2);
    ASSERT_TRUE(settings);
    EXPECT_EQ(qktest::canTouch(*settings), c.settings);
    const std::string shown = menu->describeTree();
    EXPECT_NE(shown.find(delivery->statusDescription()), std::string::npos) << shown;
    // Cancel closes the panel and does nothing else.
    ASSERT_TRUE(qktest::tapShareMenuRow(*menu, 3));
    ASSERT_TRUE(qktest::waitForShareMenuToLeave());
  }
}

TEST_F(QKDeliveryServicePanelTest, TheServiceOfNoEditionOnlyLists) {
  auto base = std::make_shared<QKDeliveryService>();
  EXPECT_EQ(base->currentVersion(), "Default");
  auto file = std::make_shared<QKFileListModel>();
  base->shareDelivery(link(nullptr, 1), file);
  base->editDelivery(link(nullptr, 1), file);
  base->createDeliveryWithFileModel(file);
  qktest::pumpUntilIdle();
  EXPECT_FALSE(QKShareMenu::shownMenu());
  // Without a file the private share does nothing at all.
  QKHUDHelper::resetToastRecordForTesting();
  std::make_shared<QKDeliveryServiceVersionPrivate>()->shareDelivery(nullptr, nullptr);
  qktest::pumpUntilIdle();
  EXPECT_FALSE(QKHUDHelper::lastToastMessage());
  EXPECT_EQ(std::make_shared<QKDeliveryServiceVersionPublic>()->currentVersion(), "VersionPublic");
}

}  // namespace
