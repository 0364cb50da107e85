/*
 * These tests drive the private edition of the settings screen through a facade server, checking
 * its rows, quota label, prefix dialog, cache clearing, approval addresses and logout. The fixture
 * fixes the language and clears the gesture, the name prefix and the user's name, since the
 * settings store and login model are shared by the whole process. Most tests call showSettings,
 * which puts the screen in a real window and returns once its first load has filled the labels.
 * Work that finishes later is awaited by pumping the run loop until a condition holds, and the
 * labels, the store or the recorded requests are then compared.
 */
#include "shell/QKSettingViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account/manager/QKAuthorizeServiceProtocol.h"
#include "account/session/QKLoginModel.h"
#include "account/session/QKTenantCapability.h"
#include "app/framework/QKMAppDelegate.h"
#include "app/framework/QKMContext.h"
#include "app/framework/QKMediator.h"
#include "files/model/QKSecurityLevel.h"
#include "foundation/util/QKUtil.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "shell/QKSetting.h"
#include "shell/QKSettingTexts.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

}  // namespace

namespace {

// Reads the titles in row order by trying each cell type in turn; a cell of none of the three
// types is skipped, so the result can be shorter than the section. A missing title becomes an
// empty string, and a section index past the end throws from at().
std::vector<std::string> titlesOf(QKSettingViewController& screen, long section) {
  std::vector<std::string> titles;
  const auto sections = screen.tableViewCells();
  for (const auto& cell : sections.at(static_cast<size_t>(section))) {
    if (auto detail = std::dynamic_pointer_cast<QKDetailTableViewCell>(cell)) {
      titles.push_back(detail->title().value_or(""));
    } else if (auto toggle = std::dynamic_pointer_cast<QKSwitchTableViewCell>(cell)) {
      titles.push_back(toggle->title().value_or(""));
    } else if (auto row = std::dynamic_pointer_cast<QKDefaultTableViewCell>(cell)) {
      titles.push_back(row->title().value_or(""));
    }
  }
  return titles;
}

class QKSettingViewControllerTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    // The process-wide language list is kept here and put back in TearDown. English is forced
    // because the tests compare the displayed texts literally.
    languages_ = platform::NSLocale::preferredLanguages();
    platform::NSLocale::setPreferredLanguages({"en"});
    // A gesture pattern adds a row and so shifts the index paths that the tests tap; a leftover
    // prefix would prefill the dialog. Both start out unset.
    QKSettingsStore::shared().removeGesturePassword();
    QKSettingsStore::shared().setPrefixName(std::nullopt);
    QKLoginModel::shardStance().createrName = "Demo User";
    platform::UIApplication::sharedApplication().setDelegate(appDelegate_);
  }
  void TearDown() override {
    QKSettingsStore::shared().removeGesturePassword();
    // The security level test switches this on in a shared object, and the section test expects
    // the label hidden, so it is switched off after each test.
    QKTenantCapability::sharedInstance().securityLevelEnable = false;
    platform::NSLocale::setPreferredLanguages(languages_);
    FacadeWireTest::TearDown();
  }

  // Builds the screen inside a navigation controller and a key window, so that it can present
  // dialogs and be tapped. The fixture's members keep the controller and window alive after the
  // return; a second call in the same test replaces them.
  std::shared_ptr<QKSettingViewControllerVersionPrivate> showSettings() {
    auto screen = std::make_shared<QKSettingViewControllerVersionPrivate>(qktest::processUser());
    screen->initWithParams({});
    navigation_ = std::make_shared<platform::UINavigationController>(screen);
    settingsWindow_ = std::make_shared<platform::UIWindow>();
    settingsWindow_->setRootViewController(navigation_);
    settingsWindow_->makeKeyAndVisible();
    appDelegate_->setWindow(settingsWindow_);
    settingsWindow_->layoutIfNeeded();
    // Two results are awaited: the quota reply, which replaces the waiting text, and the cached
    // files size, which fills the clear row. The check is EXPECT because gtest's ASSERT macros
    // cannot be used in a function that returns a value.
    EXPECT_TRUE(qktest::pumpUntil([&] {
      return screen->cloudSizeLabel()->text() != "Loading..." &&
             !screen->cleanCacheFilesCell()->content().value_or("").empty();
    }));
    return screen;
  }

  // The logouts the server was sent, through the login service.
  size_t logoutCount() {
    size_t count = 0;
    // The comparison adds 1 for a matching path and 0 otherwise, so this counts requests over the
    // server's whole record, not since the last call.
    for (const auto& request : server().requests()) count += request.path == "/v2/user/logout";
    return count;
  }

  std::vector<std::string> languages_;
  std::shared_ptr<QKMAppDelegate> appDelegate_ = std::make_shared<QKMAppDelegate>();
  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<platform::UIWindow> settingsWindow_;
};

// The rows follow whether a gesture pattern is set; the header shows the
// user, the quota from the server and the version of the build.
TEST_P(QKSettingViewControllerTest, ShowsItsSectionsByTheGestureState) {
  struct Case {
    bool gesture;
    std::vector<std::string> preferences;
  } cases[] = {
      {false,
       {"Transfer over Wi-Fi only", "Gesture lock", "Name prefix of uploaded pictures",
        "Clear cached files", "Clear downloaded files", "Current version", "Agreement and policy"}},
      {true,
       {"Transfer over Wi-Fi only", "Gesture lock", "Change pattern",
        "Name prefix of uploaded pictures", "Clear cached files", "Clear downloaded files",
        "Current version", "Agreement and policy"}},
  };
  for (const auto& c : cases) {
    // The pattern is set but not removed inside the loop, so the case without a gesture has to
    // come first.
    if (c.gesture) QKSettingsStore::shared().setGesturePassword("0147");
    auto screen = showSettings();
    EXPECT_EQ(titlesOf(*screen, 0), (std::vector<std::string>{"My approval requests", "My approvals"}));
    EXPECT_EQ(titlesOf(*screen, 1), c.preferences);
    EXPECT_EQ(screen->gesturePasswordSwitchCell()->isSwitchOn(), c.gesture);
    EXPECT_EQ(screen->tableView()->numberOfSections(), 2);
    EXPECT_EQ(screen->userNameLabel()->text(), "Demo User");
    // 10737418240 is 10 * 1024 * 1024 * 1024 bytes. The expected text comes from the same
    // formatter the app uses, so the test checks the numbers and their order, not the format.
    EXPECT_EQ(screen->cloudSizeLabel()->text(), QKUtil::capacityWithAll(10737418240LL, 0));
    EXPECT_EQ(screen->currentVersionCell()->content().value_or(""),
              "2021.4(" + qk_bundleVersion() + ")");
    EXPECT_TRUE(screen->userSecurityLevelLabel()->isHidden());
    EXPECT_EQ(screen->cleanCacheFilesCell()->content(), qk_usingText(screen->localCachedFilesSize()));
    EXPECT_EQ(screen->title(), "Mine");
    // The picture is taken only in the gesture case, which has the longer list of rows. An empty
    // optional from the writer means that no error was reported.
    if (c.gesture)
      EXPECT_EQ(platform::writeViewPNG(*settingsWindow_, ::testing::TempDir() + "/settings-private.png", 2),
                std::nullopt);
  }
}

// A refresh whose reply fails keeps the quota shown before, never zero of
// zero; the first load shows the waiting text until the reply comes.
TEST_P(QKSettingViewControllerTest, AFailedQuotaRefreshKeepsThePreviousValues) {
  auto screen = showSettings();
  const std::string shown = screen->cloudSizeLabel()->text();
  ASSERT_EQ(shown, QKUtil::capacityWithAll(10737418240LL, 0));
  for (auto variant : {qktest::ReplyVariant::errorReply, qktest::ReplyVariant::dropped,
                       qktest::ReplyVariant::notJSON, qktest::ReplyVariant::offline}) {
    prepare(variant, "/v2/user/info/get");
    // The count is taken before the reload, so that the wait below sees this refresh's request and
    // not an earlier one.
    const auto requests = server().requests().size();
    screen->reloadData();
    // The result of the wait is left unchecked: a variant in which the server records no request
    // just uses up the two seconds. Pumping until idle afterwards gives the failure time to be
    // handled before the label is read.
    qktest::pumpUntil([&] { return server().requests().size() > requests; },
                      std::chrono::seconds(2));
    qktest::pumpUntilIdle();
    EXPECT_EQ(screen->cloudSizeLabel()->text(), shown);
    EXPECT_NE(screen->cloudSizeLabel()->text(), "0.00 B/0.00 B");
  }
  // A quota needs both fields, and both must be numbers: a missing quota or a used value of "x"
  // gives no result, while "12" and "100" give a used value of 12.
  EXPECT_FALSE(qk_quotaFromUserInfo(Json{{"used", "12"}}));
  EXPECT_FALSE(qk_quotaFromUserInfo(Json{{"used", "x"}, {"quota", "10"}}));
  EXPECT_EQ(qk_quotaFromUserInfo(Json{{"used", "12"}, {"quota", "100"}})->used, 12);
}

TEST_P(QKSettingViewControllerTest, SecurityLevelShowsOnlyWithTheTenantSwitch) {
  QKTenantCapability::sharedInstance().securityLevelEnable = true;
  // With the switch on but no level known, the label stays visible and shows a dash.
  QKLoginModel::shardStance().securityLevel = nullptr;
  auto screen = showSettings();
  EXPECT_FALSE(screen->userSecurityLevelLabel()->isHidden());
  EXPECT_EQ(screen->userSecurityLevelLabel()->text(), "Security level：-");
  QKLoginModel::shardStance().securityLevel = QKSecurityLevel::generateInstanceWithLevel("3", "Secret");
  // The level is read again on each reload, so a change in the login model reaches the label
  // without building a new screen.
  screen->reloadData();
  EXPECT_EQ(screen->userSecurityLevelLabel()->text(), "Security level：Secret");
  // The login model outlives this test, so the level is cleared for those that follow.
  QKLoginModel::shardStance().securityLevel = nullptr;
}

// The prefix dialog counts UTF-16 units against 10, on every showing, and
// refuses names with a path character.
TEST_P(QKSettingViewControllerTest, PrefixDialogKeepsToTenCharacters) {
  auto screen = showSettings();
  auto tapPrefixRow = [&] {
    // Row 2 of section 1 is the prefix only while no gesture is set; the "Change pattern" row
    // would move it to 3. An ASSERT in this lambda leaves the lambda alone, not the test around
    // it.
    ASSERT_TRUE(qktest::tapRow(*screen->tableView(), {1, 2}));
    ASSERT_TRUE(qktest::pumpUntil([&] { return screen->presentedViewController() != nullptr; }));
  };
  // The dialog is opened twice to show that the counter and the button still follow the field on
  // the second showing.
  for (int showing = 0; showing < 2; ++showing) {
    tapPrefixRow();
    const auto& alert = screen->customPicNameAlertController();
    ASSERT_EQ(screen->presentedViewController(), alert);
    auto field = alert->textFields().at(0);
    field->setText("");
    struct Step {
      // The ten Chinese characters take one UTF-16 unit each and give 10/10. The emoji is a
      // surrogate pair and adds two, hence 12/10 and not 11/10. Going from 11 back to 10 shows
      // that the button is enabled again.
      std::string text;
      bool enabled;
      const char* counter;
    } steps[] = {{"abcdefghij", true, "10/10"},
                 {"abcdefghijk", false, "11/10"},
                 {"abcdefghij", true, "10/10"},
                 {"照片照片照片照片照片", true, "10/10"},
                 {"照片照片照片照片照片😀", false, "12/10"}};
    for (const auto& s : steps) {
      field->setText(s.text);
      // UIKit does not raise this event for text set from code, so it is sent by hand to stand for
      // typing.
      field->sendActionsForControlEvents(platform::UIControlEventEditingChanged);
      EXPECT_EQ(screen->determineAction()->isEnabled(), s.enabled) << s.text;
      EXPECT_EQ(screen->textCountLabel()->text(), s.counter);
    }
    if (showing == 0) {
      EXPECT_EQ(platform::writeViewPNG(*settingsWindow_, ::testing::TempDir() + "/settings-prefix.png", 2),
                std::nullopt);
      // "pic/" has four units and passes the length check, so the refusal has to come from the tap
      // on the confirm button.
      field->setText("pic/");
      field->sendActionsForControlEvents(platform::UIControlEventEditingChanged);
      alert->tapAction(screen->determineAction());
      ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage().has_value(); }));
      EXPECT_EQ(QKSettingsStore::shared().prefixName().value_or(""), "") << "refused";
      EXPECT_EQ(QKHUDHelper::lastToastMessage().value_or(""),
                "A prefix cannot contain any of these characters: \\ / : * ? \" < > |");
    } else {
      // An empty prefix is accepted and stored as an empty string. The store held no value until
      // now, so has_value() tells this save from no save at all.
      field->setText("");
      field->sendActionsForControlEvents(platform::UIControlEventEditingChanged);
      alert->tapAction(screen->determineAction());
      ASSERT_TRUE(
          qktest::pumpUntil([&] { return QKSettingsStore::shared().prefixName().has_value(); }));
      EXPECT_EQ(QKSettingsStore::shared().prefixName(), std::optional<std::string>(""));
    }
    // The next tap waits for any presented controller, so the old dialog must be gone first or it
    // would satisfy that wait at once.
    ASSERT_TRUE(qktest::pumpUntil([&] { return !screen->presentedViewController(); }));
  }
  QKSettingsStore::shared().setPrefixName("holiday");
  tapPrefixRow();
  // A stored prefix fills the field when the dialog opens, and the counter already shows its seven
  // units before any editing event.
  EXPECT_EQ(screen->customPicNameAlertController()->textFields().at(0)->text(), "holiday");
  EXPECT_EQ(screen->textCountLabel()->text(), "7/10");
}

TEST_P(QKSettingViewControllerTest, ClearingAsksOnlyWhenSomethingIsCached) {
  auto screen = showSettings();
  ASSERT_EQ(screen->localCachedFilesSize(), 0);
  // Without a gesture, row 3 is "Clear cached files". At size 0 the tap gives only a toast, with
  // no question presented.
  ASSERT_TRUE(qktest::tapRow(*screen->tableView(), {1, 3}));
  EXPECT_EQ(QKHUDHelper::lastToastMessage().value_or(""), "There is no cache left to clear.");
  EXPECT_FALSE(screen->presentedViewController());
  EXPECT_EQ(qk_usingText(2048), "Using " + QKUtil::resultSizeForBytes(2048));
}

TEST_P(QKSettingViewControllerTest, ApprovalPagesHaveExactlyOneSlashAfterTheServer) {
  // The address is tried with and without a trailing slash, and both must give the same page
  // address; the argument ends up in the flag parameter.
  for (const char* server : {"https://pan.example.com", "https://pan.example.com/"}) {
    QKSetting::setSettingServerAddress(server);
    EXPECT_EQ(QKSettingViewControllerVersionPrivate::approvalAddress(1),
              "https://pan.example.com/mobile/approve?flag=1")
        << server;
    EXPECT_EQ(QKSettingViewControllerVersionPrivate::approvalAddress(2),
              "https://pan.example.com/mobile/approve?flag=2");
  }
  // The address is a shared setting, so it is unset again for later tests.
  QKSetting::setSettingServerAddress(std::nullopt);
}

// Logout asks first; a refused session logs out once per screen.
TEST_P(QKSettingViewControllerTest, LogsOutAfterTheQuestionAndOnceOnARefusedSession) {
  auto screen = showSettings();
  // The upload approval's tips, switched off, come again for the next user.
  QKSettingsStore::shared().setDisplayUploadApprovalTips(false);
  ASSERT_TRUE(qktest::tap(screen->logoutButton()));
  auto sheet = std::dynamic_pointer_cast<platform::UIAlertController>(screen->presentedViewController());
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->title(), "Log out now?");
  // Opening the sheet must not send anything; the request may follow only the destructive action
  // tapped below.
  EXPECT_EQ(logoutCount(), 0u);
  for (const auto& action : sheet->actions()) {
    if (action->style() == platform::UIAlertActionStyle::Destructive) sheet->tapAction(action);
  }
  ASSERT_TRUE(qktest::pumpUntil([&] { return logoutCount() == 1; }));
  EXPECT_TRUE(
      qktest::pumpUntil([] { return QKSettingsStore::shared().isDisplayUploadApprovalTips(); }));

  // Signed in again, so that a second logout reaches the server.
  auto again = server().openSession("demo");
  // The session id and the CSRF string belong together and are both taken from the new session.
  facade_->setSessionid(again.id);
  QKNetWork::shardstance()->session().setCsrfString(again.csrf);
  auto& center = platform::NSNotificationCenter::defaultCenter();
  center.postNotificationName(QKSettingViewControllerVersionPrivate::kInvalidSessionNotification);
  EXPECT_TRUE(qktest::pumpUntil([&] { return logoutCount() == 2; }));
  // The repeated notification must add no logout. Absence cannot be awaited, so the loop is pumped
  // for half a second for a third request, and the count is then checked to be still two.
  center.postNotificationName(QKSettingViewControllerVersionPrivate::kInvalidSessionNotification);
  qktest::pumpUntil([&] { return logoutCount() > 2; }, std::chrono::milliseconds(500));
  EXPECT_EQ(logoutCount(), 2u);
  EXPECT_TRUE(screen->recievedOfflineInvalidSessionNotification());
}

// The suite runs for the private edition alone, since it builds that edition's screen class
// directly.
INSTANTIATE_TEST_SUITE_P(Private,
                         QKSettingViewControllerTest,
                         ::testing::Values(qktest::RefEdition::Private),
                         qktest::editionTestName);

}  // namespace
