/*
 * Drives the diagnostics screen through its buttons, switches, sheet and alert over a shown root
 * controller, and checks what it stores, shows and posts. The fixture starts from cleared
 * preferences with one known address, and counts logout notifications. Each test has its own
 * screen instead of the shared one, so cached cells and the shown flag do not carry over. Tests
 * call open() before using the bar buttons, which are made while the screen is being presented.
 * confirm() then plays the tester who fills in an address and presses the confirm button.
 */
#include "app/debug/QKDebugInfoViewController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/debug/QKDebugSectionHeaderView.h"
#include "platform/foundation/BuildVersion.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "server/api/QKNetWork.h"
#include "shell/QKSetting.h"
#include "testing/AlertTesting.h"
#include "testing/Edition.h"
#include "testing/FixtureBundle.h"
#include "testing/Plists.h"
#include "testing/Preferences.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/HandedUser.h"
#include "testing/wiring/AppSources.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

using platform::NSIndexPath;

// Has to satisfy the screen's address pattern, or confirming it unchanged would end in a toast
// instead of closing the screen.
constexpr const char* kStored = "https://files.example.com";

// Entries go into the XML unescaped, so titles and addresses must not contain characters such as &
// or <.
std::string environmentsPlist(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string body;
  for (const auto& [title, address] : entries) {
    body += "<key>" + title + "</key><string>" + address + "</string>";
  }
  return qktest::xmlPlist("<dict>" + body + "</dict>");
}

// A fresh screen over a shown root, in the private-deployment edition, from
// empty preferences holding kStored as the server address.
class QKDebugInfoViewControllerTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    // A confirmed address reaches the facade through the settings' reader.
    qktest::useAppSources<qktest::SourceOwner::settings>();
    // Comes before kStored is written, which it would otherwise wipe.
    qktest::clearStandardPreferences();
    QKHUDHelper::resetToastRecordForTesting();
    // With no host set, a test can tell whether confirming an address reached the facade.
    QKNetWork::shardstance()->setHostUrl(std::nullopt);
    QKSetting::setSettingServerAddress(kStored);
    // Counts the logout requests and checks that each is posted without an object.
    platform::NSNotificationCenter::defaultCenter().addObserver(
        this, QKDebugInfoViewController::kLoginOutNotification,
        [this](const platform::NSNotification& note) {
          EXPECT_EQ(note.object, nullptr);
          ++logouts;
        });
    root = controller("root");
    window = show(root);
  }

  void TearDown() override {
    // The observer captures the fixture, so it has to go before the fixture does.
    platform::NSNotificationCenter::defaultCenter().removeObserver(this);
    qktest::clearStandardPreferences();
    QKHUDHelper::resetToastRecordForTesting();
    QKNetWork::shardstance()->setHostUrl(std::nullopt);
    // Undoes the pad idiom that one of the tests sets on the shared device.
    platform::UIDevice::resetForTesting();
    qktest::UITest::TearDown();
  }

  // Presents the screen and waits for the animation to end. A failed assertion here leaves only
  // this helper; the calling test goes on.
  void open() {
    screen->presentFromViewController(root);
    qktest::pumpUntilIdle();
    ASSERT_TRUE(screen->isShown());
    // The table gets its frame in the layout pass, which the checks on headers, rows and cells
    // rely on.
    screen->view()->layoutIfNeeded();
  }

  // True only if root presents a controller whose sole child is this screen, so a closed screen
  // and any other presented controller both give false.
  bool onScreen() const {
    auto navigation = root->presentedViewController();
    return navigation && navigation->childViewControllers() ==
                             std::vector<std::shared_ptr<platform::UIViewController>>{screen};
  }

  // Sets the text directly, because the field is disabled for typing. On return the alert, if any,
  // is up, or the screen has closed.
  void confirm(const std::string& address) {
    screen->serverURLCell()->textField()->setText(address);
    screen->confirmButtonItem()->sendAction();
    qktest::pumpUntilIdle();
  }

  std::shared_ptr<platform::UIViewController> root;
  std::shared_ptr<platform::UIWindow> window;
  // Made with a user, unlike the shared instance, since confirming a new address goes through the
  // user's facade.
  std::shared_ptr<QKDebugInfoViewController> screen =
      std::make_shared<QKDebugInfoViewController>(qktest::processUser());
  int logouts = 0;

 private:
  // Declared last, so the edition takes effect after the other members are built and ends before
  // they are destroyed. SetUp, the test body and TearDown all run within it.
  qktest::EditionScope edition_{"VersionPrivate"};
};

TEST_F(QKDebugInfoViewControllerTest, OpensInANavigationControllerWithItsButtons) {
  open();
  ASSERT_TRUE(onScreen());
  EXPECT_EQ(screen->title(), "测试信息");
  EXPECT_EQ(screen->view()->backgroundColor(), platform::UIColor::whiteColor());
  const auto& right = screen->navigationItem()->rightBarButtonItems();
  ASSERT_EQ(right.size(), 2u);
  EXPECT_EQ(right[0]->title(), "选择");  // the rightmost
  EXPECT_EQ(right[1]->title(), "确定");
  auto close = screen->navigationItem()->leftBarButtonItem();
  ASSERT_NE(close, nullptr);
  EXPECT_NE(close->image(), nullptr);  // the artwork table's cross

  // Checked without pumping the run loop: the flag and the root's presented controller are both
  // cleared by the time the action returns.
  close->sendAction();
  EXPECT_FALSE(screen->isShown());
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(logouts, 0);
}

TEST_F(QKDebugInfoViewControllerTest, TheCloseImageIsTheMoreImageTurnedAnEighth) {
  // A blank canvas will do, as only the size of the turned image is checked.
  platform::UIGraphicsBeginImageContextWithOptions({20, 10}, false, 1);
  auto image = platform::UIGraphicsGetImageFromCurrentImageContext();
  platform::UIGraphicsEndImageContext();
  ASSERT_NE(image, nullptr);
  auto png = platform::UIImagePNGRepresentation(*image);
  qktest::FixtureBundle bundle{{"file_add_gengduo.png", std::string(png.begin(), png.end())}};
  // Without this, an image loaded under the same name earlier would be used in place of the
  // fixture's.
  platform::UIImage::clearNamedImageCache();

  open();
  auto turned = screen->navigationItem()->leftBarButtonItem()->image();
  // Cleared again so that later tests do not get the fixture's image; the turned one is already
  // held here.
  platform::UIImage::clearNamedImageCache();
  ASSERT_NE(turned, nullptr);
  // The canvas grows to hold the turned corners: (20 + 10) / sqrt(2) each way.
  EXPECT_NEAR(turned->size().width, 21.2, 1.0);
  EXPECT_NEAR(turned->size().height, 21.2, 1.0);
}

TEST_F(QKDebugInfoViewControllerTest, ShowsFourSectionsWithTheStoredAddressAndTheBuildNumber) {
  open();
  auto table = screen->tableView();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->frame(), screen->view()->bounds());
  EXPECT_EQ(table->separatorStyle(), platform::UITableViewCellSeparatorStyle::None);
  const char* titles[] = {"服务器地址", "分享", "埋点", "应用版本号"};
  // Sharing is the one section with two rows; the counts add up to five, one for each cell
  // compared below.
  const long rows[] = {1, 2, 1, 1};
  ASSERT_EQ(table->numberOfSections(), 4);
  for (long section = 0; section < 4; ++section) {
    EXPECT_EQ(table->numberOfRowsInSection(section), rows[section]);
    auto header =
        std::dynamic_pointer_cast<QKDebugSectionHeaderView>(table->headerViewForSection(section));
    ASSERT_NE(header, nullptr) << section;
    EXPECT_EQ(header->titleLabel()->text(), titles[section]);
    EXPECT_EQ(table->rectForHeaderInSection(section).height(), 40);
  }
  EXPECT_EQ(table->rectForRowAtIndexPath({1, 1}).height(), 50);

  // Compares pointers, not contents: the table must show the very cells the screen keeps, or text
  // set through the accessors would never appear.
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), screen->serverURLCell());
  EXPECT_EQ(table->cellForRowAtIndexPath({1, 0}), screen->wechatMiniProgramShareCell());
  EXPECT_EQ(table->cellForRowAtIndexPath({1, 1}), screen->wechatMiniProgramShareMethodCell());
  EXPECT_EQ(table->cellForRowAtIndexPath({2, 0}), screen->analysisSwitchCell());
  EXPECT_EQ(table->cellForRowAtIndexPath({3, 0}), screen->appVersionCell());

  auto field = screen->serverURLCell()->textField();
  EXPECT_EQ(field->text(), kStored);
  EXPECT_FALSE(qktest::typeText(*field, "x"));  // filled by choice, never typed
  EXPECT_EQ(screen->appVersionCell()->textLabel()->text(), platform::kBuildVersion);
  EXPECT_EQ(screen->wechatMiniProgramShareCell()->title(), "分享到小程序");
  EXPECT_EQ(screen->wechatMiniProgramShareMethodCell()->title(), "小程序是否为体验版");
  EXPECT_EQ(screen->analysisSwitchCell()->title(), "埋点开关");
}

// The view loads only once, so on the second opening the new address can come only from the refill
// in viewWillAppear.
TEST_F(QKDebugInfoViewControllerTest, EachAppearanceShowsTheAddressStoredThen) {
  open();
  screen->naviPopBack();
  QKSetting::setSettingServerAddress("https://later.example.com");
  open();
  EXPECT_EQ(screen->serverURLCell()->textField()->text(), "https://later.example.com");
}

TEST_F(QKDebugInfoViewControllerTest, TheSwitchesStartFromTheSettingsButTrackingStartsOff) {
  // Stored before opening, because a switch takes its state when its cell is made and does not
  // follow the setting afterwards.
  QKSettingsStore::shared().setWechatMiniProgramShareEnable(true);
  // Not production means trial, so this false must show as a switch that is on.
  QKSettingsStore::shared().setWechatMiniProgramShareMethodProduction(false);
  // Stored as on to prove that the tracking switch ignores it and starts off.
  QKSettingsStore::shared().setAopAnalysisManagerEnable(true);
  open();
  EXPECT_TRUE(screen->wechatMiniProgramShareCell()->isSwitchOn());
  EXPECT_TRUE(screen->wechatMiniProgramShareMethodCell()->isSwitchOn());
  EXPECT_FALSE(screen->analysisSwitchCell()->isSwitchOn());
}

TEST_F(QKDebugInfoViewControllerTest, FlippingASwitchStoresTheSettingAndSaysSo) {
  open();
  struct Case {
    std::shared_ptr<QKSwitchTableViewCell> cell;
    // The getter that reads the setting back from the store, so the check does not rely on the
    // switch's own state.
    bool (QKSettingsStore::*setting)();
    // What the getter returns while the switch is on. It is false for the trial switch, whose
    // setting means the opposite.
    bool settingWhenOn;
    const char* toastOn;
    const char* toastOff;
  } cases[] = {
      {screen->wechatMiniProgramShareCell(), &QKSetting::isWechatMiniProgramShareEnable, true,
       "开启微信小程序分享", "关闭微信小程序分享"},
      {screen->wechatMiniProgramShareMethodCell(),
       &QKSetting::issetWechatMiniProgramShareMethodProduction, false, "切换到体验版小程序",
       "切换到正式版小程序"},
      {screen->analysisSwitchCell(), &QKSetting::isAopAnalysisManagerEnable, true, "埋点开启",
       "埋点关闭"},
  };
  for (const auto& c : cases) {
    // From empty preferences all three start off, so the first tap turns a switch on and the
    // second turns it off again.
    ASSERT_FALSE(c.cell->isSwitchOn()) << c.toastOn;
    ASSERT_TRUE(qktest::tapSwitch(c.cell->switchCtrol()));
    EXPECT_EQ((QKSettingsStore::shared().*c.setting)(), c.settingWhenOn);
    EXPECT_EQ(QKHUDHelper::lastToastMessage(), c.toastOn);
    ASSERT_TRUE(qktest::tapSwitch(c.cell->switchCtrol()));
    EXPECT_EQ((QKSettingsStore::shared().*c.setting)(), !c.settingWhenOn);
    EXPECT_EQ(QKHUDHelper::lastToastMessage(), c.toastOff);
  }
}

TEST_F(QKDebugInfoViewControllerTest, TheEnvironmentSheetFillsInTheChosenAddress) {
  // Gives addresses to only two of the five environments, in an order unlike the sheet's. The
  // sheet must still list all five titles in its own order.
  qktest::FixtureBundle bundle{
      {"QKDebugEnvironments.plist",
       environmentsPlist({{"QA环境", "https://qa.mine.example.com"},
                          {"测试环境", "https://test.mine.example.com"}})}};
  open();
  screen->switchButtonItem()->sendAction();
  auto sheet = qktest::presentedAlertController();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->title(), "选择默认环境");
  EXPECT_EQ(sheet->message(), "");
  EXPECT_EQ(sheet->preferredStyle(), platform::UIAlertControllerStyle::ActionSheet);
  std::vector<std::string> titles;
  for (const auto& action : sheet->actions()) titles.push_back(action->title());
  EXPECT_EQ(titles, (std::vector<std::string>{"测试环境", "QA环境", "QA T5环境", "QA T6环境",
                                              "灰度环境", "取消"}));
  EXPECT_EQ(sheet->actions().back()->style(), platform::UIAlertActionStyle::Cancel);

  // Index 1 is the second title, "QA环境", although it is the first entry in the fixture.
  ASSERT_TRUE(qktest::chooseAlertAction(1));
  EXPECT_EQ(screen->serverURLCell()->textField()->text(), "https://qa.mine.example.com");
  EXPECT_TRUE(onScreen());
  // Choosing fills in the field only; storing is left to the confirm button.
  EXPECT_EQ(QKSetting::settingServerAddress(), kStored);  // nothing stored yet

  screen->switchButtonItem()->sendAction();
  // Index 5 follows the five environments. Cancelling closes the sheet but not the screen beneath
  // it.
  ASSERT_TRUE(qktest::chooseAlertAction(5));  // 取消
  EXPECT_EQ(qktest::presentedAlertController(), nullptr);
  EXPECT_TRUE(onScreen());
}

TEST_F(QKDebugInfoViewControllerTest, OnAPadTheSheetPointsAtTheChooseButton) {
  // Set before the sheet is made, since the sheet has a popover to anchor on a pad.
  platform::UIDevice::currentDevice().setUserInterfaceIdiom(platform::UIUserInterfaceIdiom::Pad);
  open();
  screen->switchButtonItem()->sendAction();
  auto sheet = qktest::presentedAlertController();
  ASSERT_NE(sheet, nullptr);
  ASSERT_NE(sheet->popoverPresentationController(), nullptr);
  EXPECT_EQ(sheet->popoverPresentationController()->barButtonItem(), screen->switchButtonItem());
}

// Uses no fixture bundle, so the addresses come from the app's own resource. Each must be filled
// in, pass the pattern and differ from the stored address, since otherwise no alert would appear.
TEST_F(QKDebugInfoViewControllerTest, EveryShippedEnvironmentHasAnAddressTheScreenTakes) {
  open();
  const auto& titles = QKDebugInfoViewController::environmentTitles();
  for (size_t i = 0; i < titles.size(); ++i) {
    screen->switchButtonItem()->sendAction();
    // Cancel comes last in the sheet, so the index of a title is also the index of its action.
    ASSERT_TRUE(qktest::chooseAlertAction(i));
    const std::string address = screen->serverURLCell()->textField()->text();
    // A title without an address would leave the field as it was, which on the first pass is
    // kStored.
    EXPECT_NE(address, kStored) << titles[i];
    screen->confirmButtonItem()->sendAction();
    auto alert = qktest::visibleAlertView();
    ASSERT_NE(alert, nullptr) << titles[i] << " " << address;
    // Button 0 is cancel. Nothing is stored and the screen stays open, ready for the next
    // environment.
    ASSERT_TRUE(qktest::tapAlertViewButton(alert, 0));
  }
}

TEST_F(QKDebugInfoViewControllerTest, AnEmptyOrMalformedAddressIsRefusedWithAToast) {
  open();
  struct Case {
    const char* address;
    const char* toast;
  } cases[] = {
      {"", "服务器地址不能为空"},
      {"(null)", "服务器地址不能为空"},
      {"https://h:8080", "服务器地址不合法"},
      {"https://h.example.com/path", "服务器地址不合法"},
      {"h.example.com", "服务器地址不合法"},
      {"ftp://h.example.com", "服务器地址不合法"},
      {"https://", "服务器地址不合法"},
      {"https://h.example.com ", "服务器地址不合法"},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so a toast left by the one before cannot pass for this one's.
    QKHUDHelper::resetToastRecordForTesting();
    confirm(c.address);
    EXPECT_EQ(QKHUDHelper::lastToastMessage(), c.toast) << c.address;
    EXPECT_EQ(qktest::visibleAlertView(), nullptr) << c.address;
    EXPECT_TRUE(onScreen()) << c.address;
  }
  EXPECT_EQ(QKSetting::settingServerAddress(), kStored);
  EXPECT_EQ(logouts, 0);
}

TEST_F(QKDebugInfoViewControllerTest, TheCurrentAddressClosesWithoutLoggingOut) {
  open();
  confirm(kStored);
  EXPECT_EQ(qktest::visibleAlertView(), nullptr);
  EXPECT_FALSE(screen->isShown());
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(logouts, 0);
  // Still unset, because the screen closes before it gets to the step that informs the facade.
  EXPECT_EQ(QKNetWork::shardstance()->hostUrl(), std::nullopt);
}

TEST_F(QKDebugInfoViewControllerTest, ANewAddressIsStoredOnlyOnceTheTesterConfirms) {
  open();
  // Plain http is accepted as well as https.
  confirm("http://qa.example.com");
  auto alert = qktest::visibleAlertView();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "提示");
  EXPECT_EQ(alert->message(), "确定要切换服务器地址吗？这样会登出当前登陆的用户！");
  ASSERT_EQ(alert->numberOfButtons(), 2);
  EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), "取消");
  EXPECT_EQ(alert->buttonTitleAtIndex(alert->firstOtherButtonIndex()), "确定");

  // First round: cancelling leaves the stored address alone and the screen open, so a second
  // address can be tried at once.
  ASSERT_TRUE(qktest::tapAlertViewButton(alert, alert->cancelButtonIndex()));
  EXPECT_EQ(QKSetting::settingServerAddress(), kStored);
  EXPECT_TRUE(onScreen());
  EXPECT_EQ(logouts, 0);

  confirm("https://qa-t5.example.com");
  alert = qktest::visibleAlertView();
  ASSERT_NE(alert, nullptr);
  ASSERT_TRUE(qktest::tapAlertViewButton(alert, alert->firstOtherButtonIndex()));
  EXPECT_EQ(QKSetting::settingServerAddress(), "https://qa-t5.example.com");
  // The host was unset until now, so this value shows that the facade was told after the address
  // had been stored.
  EXPECT_EQ(QKNetWork::shardstance()->hostUrl(), "https://qa-t5.example.com");
  EXPECT_FALSE(screen->isShown());
  EXPECT_EQ(root->presentedViewController(), nullptr);
  // Exactly one: the cancelled round posted nothing, and the confirmed one posted once.
  EXPECT_EQ(logouts, 1);
}

TEST_F(QKDebugInfoViewControllerTest, ScrollingEndsEditing) {
  auto field = std::make_shared<platform::UITextField>(platform::CGRect(0, 0, 100, 30));
  // The field belongs to the root, not to the screen, so the test shows that scrolling ends
  // editing anywhere in the key window.
  root->view()->addSubview(field);
  open();
  ASSERT_TRUE(field->becomeFirstResponder());
  // Moving the offset in code is enough to reach the scroll callback; no drag is needed.
  screen->tableView()->setContentOffset({0, 10});
  EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(QKDebugInfoViewControllerTest, NoPresenterOrABusyOneLeavesTheScreenClosed) {
  screen->presentFromViewController(nullptr);
  EXPECT_FALSE(screen->isShown());

  // The root is now busy with another controller and refuses the screen, so the shown flag set at
  // the start of the attempt must be taken back.
  root->presentViewController(controller("other"), false);
  screen->presentFromViewController(root);
  EXPECT_FALSE(screen->isShown());
  root->dismissViewControllerAnimated(false);
  qktest::pumpUntilIdle();
  // Would fail if either earlier attempt had left the flag set, since a screen that counts as
  // shown ignores further requests.
  open();
  EXPECT_TRUE(onScreen());
}

}  // namespace
