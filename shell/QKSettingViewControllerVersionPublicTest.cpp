/*
 * Puts the settings screen in a window and checks which rows, footer and header it shows for each
 * login state, and what its picture taps and its logout button set off. The fixture sets the
 * shared login model and the language before each test and undoes the process-wide changes after
 * it. Tests set the login state first and build the screen afterwards; one of them hands the
 * screen a session of its own instead of the process's. The logout test runs in a derived fixture
 * that adds an edition scope and counts the requests that reach the fixture's server.
 */
#include "server/api/QKNetWork.h"
#include "shell/QKSettingViewControllerVersionPublic.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account/manager/QKAuthorizeServiceProtocol.h"
#include "account/manager/QKLoginUserManager.h"
#include "account/session/QKLoginModel.h"
#include "account/session/QKLoginUserState.h"
#include "app/framework/QKMAppDelegate.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediator.h"
#include "app/framework/QKUserContext.h"
#include "platform/foundation/BuildVersion.h"
#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "shell/QKSetting.h"
#include "shell/QKSettingTexts.h"
#include "testing/Edition.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "transport/QKSession.h"

namespace {

// Reduces the table to the tags of its cells, one inner list per section in the screen's order, so
// that a whole layout can be compared at once. A section without cells still adds an empty list,
// which keeps the later sections at their index.
std::vector<std::vector<long>> tagsOf(QKSettingViewController& screen) {
  std::vector<std::vector<long>> tags;
  for (const auto& section : screen.tableViewCells()) {
    tags.emplace_back();
    for (const auto& cell : section) tags.back().push_back(cell->tag());
  }
  return tags;
}

// The session and the login model are shared by the process, so what a test changes there would
// reach the next one. SetUp writes the names each time; TearDown clears the login state and the
// second verification.
class QKSettingViewControllerVersionPublicTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    // Read before English replaces the list, because TearDown puts this copy back.
    languages_ = platform::NSLocale::preferredLanguages();
    platform::NSLocale::setPreferredLanguages({"en"});
    // Drops a gesture password an earlier test may have stored, so that each test starts without
    // one.
    QKSettingsStore::shared().removeGesturePassword();
    auto& login = QKLoginModel::shardStance();
    // The two names differ so that the name label tells which one the screen took: the guest state
    // is expected to show guest-7, the other states Demo User.
    login.userName = "guest-7";
    login.createrName = "Demo User";
    // With no second verification stored, the layout test expects the gesture row alone in the
    // second section. The dynamic code test fills in both values itself.
    login.second_auth = std::nullopt;
    login.second_auth_type = std::nullopt;
    platform::UIApplication::sharedApplication().setDelegate(appDelegate_);
  }
  void TearDown() override {
    QKNetWork::shardstance()->session().setLoginState(QKLoginUserState::kLoginStateNone);
    QKLoginModel::shardStance().second_auth = std::nullopt;
    QKLoginModel::shardStance().second_auth_type = std::nullopt;
    platform::NSLocale::setPreferredLanguages(languages_);
    FacadeWireTest::TearDown();
  }

  // Shows the screen for the process's user, so the login state has to be set before the call.
  // Each call makes a new window and lets go of the fixture's hold on the last one, which lets a
  // test go through several states in a loop.
  std::shared_ptr<QKSettingViewControllerVersionPublic> showSettings() {
    auto screen = std::make_shared<QKSettingViewControllerVersionPublic>(qktest::processUser());
    screen->initWithParams({});
    settingsWindow_ = std::make_shared<platform::UIWindow>();
    settingsWindow_->setRootViewController(std::make_shared<platform::UINavigationController>(screen));
    settingsWindow_->makeKeyAndVisible();
    appDelegate_->setWindow(settingsWindow_);
    settingsWindow_->layoutIfNeeded();
    // Turns the run loop until the offline files cell has text. Unset content counts as empty
    // text, so both keep the loop waiting.
    qktest::pumpUntil([&] { return !screen->cleanOfflineFilesCell()->content().value_or("").empty(); });
    return screen;
  }

  // The preferred languages as they were before SetUp changed them.
  std::vector<std::string> languages_;
  // Installed as the application's delegate in SetUp; showSettings then gives it the window.
  std::shared_ptr<QKMAppDelegate> appDelegate_ = std::make_shared<QKMAppDelegate>();
  // Keeps the window, and the screen inside it, for the rest of the test; the snapshots are taken
  // from it.
  std::shared_ptr<platform::UIWindow> settingsWindow_;
};

using Tags = std::vector<std::vector<long>>;
using S = QKSettingViewController;

// The footer and the quota follow the login state of the user whose context
// the screen was handed, not the process's.
TEST_P(QKSettingViewControllerVersionPublicTest, TheFooterFollowsTheHandedUsersLoginState) {
  // The process's session says logged out while the handed one says signed in. The checks below
  // can hold only if the screen asks the handed context, since the process's state would bring up
  // the guest card.
  QKNetWork::shardstance()->session().setLoginState(QKLoginUserState::kLoginStateNone);
  auto session = std::make_shared<QKSession>();
  session->setLoginState(QKLoginUserState::kLoginStateUser);
  // Built on the same session as the context, so that both ways to the login state give one
  // answer.
  auto facade = std::make_shared<QKNetWork>(session, QKSettingsStore::shared());
  auto screen = std::make_shared<QKSettingViewControllerVersionPublic>(
      std::make_shared<const QKUserContext>(session, facade, QKSettingsStore::shared(), nullptr));
  screen->initWithParams({});
  settingsWindow_ = std::make_shared<platform::UIWindow>();
  settingsWindow_->setRootViewController(std::make_shared<platform::UINavigationController>(screen));
  settingsWindow_->makeKeyAndVisible();
  settingsWindow_->layoutIfNeeded();
  // A view counts as shown when it has a superview: the logout button and the guest card take
  // turns in the footer.
  EXPECT_TRUE(screen->logoutButton()->superview() != nullptr);
  EXPECT_FALSE(screen->guestCardView()->superview());
  EXPECT_FALSE(screen->cloudSizeLabel()->isHidden());
}

// The sections, the footer and the header per login state.
TEST_P(QKSettingViewControllerVersionPublicTest, ShowsTheRightSectionsPerLoginState) {
  // Signed in and offline share this longer layout; guest and logged out share the shorter one
  // below it.
  const Tags signedIn = {{S::kTagWifi, S::kTagCustomPicName},
                         {S::kTagGesture},
                         {S::kTagCleanCache, S::kTagCleanOffline},
                         {S::kTagCurrentVersion, S::kTagAboutUs}};
  const Tags other = {{S::kTagWifi, S::kTagCleanOffline}, {S::kTagCurrentVersion, S::kTagAboutUs}};
  // One login state with what the screen must show for it. The logout button has no field, as it
  // is expected exactly when the guest card is absent.
  struct Case {
    int64_t state;
    Tags tags;
    bool guestCard;
    bool quotaShown;
    const char* name;
  } cases[] = {
      {QKLoginUserState::kLoginStateUser, signedIn, false, true, "Demo User"},
      {QKLoginUserState::kLoginStateOffline, signedIn, false, false, "Demo User"},
      {QKLoginUserState::kLoginStateGuest, other, true, false, "guest-7"},
      {QKLoginUserState::kLoginStateNone, other, true, false, "Demo User"},
  };
  for (const auto& c : cases) {
    QKNetWork::shardstance()->session().setLoginState(c.state);
    auto screen = showSettings();
    EXPECT_EQ(tagsOf(*screen), c.tags) << "state " << c.state;
    EXPECT_EQ(screen->guestCardView()->superview() != nullptr, c.guestCard);
    EXPECT_EQ(screen->logoutButton()->superview() != nullptr, !c.guestCard);
    // The quota is tied to the signed-in state alone: offline has the same rows and footer but
    // hides it.
    EXPECT_EQ(screen->cloudSizeLabel()->isHidden(), !c.quotaShown);
    EXPECT_EQ(screen->userNameLabel()->text(), c.name);
    const auto picture = screen->userPictureView()->frame();
    const auto name = screen->userNameLabel()->frame();
    if (c.guestCard) {
      EXPECT_EQ(name.midY(), picture.midY()) << "centred on the picture";
    } else {
      EXPECT_EQ(name.minY(), picture.minY());
    }
    // The build's own version, in the row's quoted form.
    EXPECT_EQ(screen->currentVersionCell()->content().value_or(""),
              "2021(" + std::string(platform::kBuildVersion) + ")");
    // Pictures are written for one state of each layout. An empty optional is the result expected
    // of a write that worked.
    if (c.state == QKLoginUserState::kLoginStateGuest)
      EXPECT_EQ(platform::writeViewPNG(*settingsWindow_, ::testing::TempDir() + "/settings-public-guest.png", 2),
                std::nullopt);
    if (c.state == QKLoginUserState::kLoginStateUser)
      EXPECT_EQ(platform::writeViewPNG(*settingsWindow_, ::testing::TempDir() + "/settings-public-user.png", 2),
                std::nullopt);
  }
}

// The second verification's kind decides the dynamic code row.
TEST_P(QKSettingViewControllerVersionPublicTest, DynamicCodeRowFollowsTheSecondVerification) {
  // Offline has the longer layout, so the section at index 1 is the one that opens with the
  // gesture or dynamic code row. In the shorter layout index 1 would be the version section.
  QKNetWork::shardstance()->session().setLoginState(QKLoginUserState::kLoginStateOffline);
  // The kind has to match as a whole: 12 contains the digit 2 but expects no row. The last case
  // pairs a kind that does give the row with a verification that is off, and expects none.
  struct Case {
    const char* on;
    const char* type;
    bool dynamicCode;
  } cases[] = {{"true", "2", true},  {"true", "10", true}, {"true", "4", false},
               {"true", "12", false}, {"true", "6", false}, {"false", "2", false}};
  for (const auto& c : cases) {
    QKLoginModel::shardStance().second_auth = c.on;
    QKLoginModel::shardStance().second_auth_type = c.type;
    // The rows are read from a screen that never enters a window, so the model must hold the
    // case's values before this point.
    auto screen = std::make_shared<QKSettingViewControllerVersionPublic>(qktest::processUser());
    auto tags = tagsOf(*screen);
    // When the dynamic code row is there it leads its section, which is why looking at the first
    // tag is enough.
    EXPECT_EQ(tags.at(1).front() == S::kTagDynamicPassword, c.dynamicCode) << c.on << " " << c.type;
  }
}

// The gesture's action is fired directly, once for each step, so the number of taps is checked on
// the recogniser instead of being played out.
TEST_P(QKSettingViewControllerVersionPublicTest, EightTapsShowTheDebugScreenOnlyWhereItIsBuiltIn) {
  QKNetWork::shardstance()->session().setLoginState(QKLoginUserState::kLoginStateOffline);
  // Stands in for the debug screen and only counts how often it is asked for.
  struct CountingDebugInfoPresenter : QKSettingViewControllerVersionPublic::DebugInfoPresenter {
    void presentDebugInfoScreen(const std::shared_ptr<platform::UIViewController>&) override { ++shown; }
    int shown = 0;
  };
  auto presenter = std::make_shared<CountingDebugInfoPresenter>();
  // Refers into the presenter, which the local pointer keeps alive after the screen has been given
  // null, so the count can still be read at the end.
  const int& shown = presenter->shown;
  auto screen = showSettings();
  screen->setDebugInfoScreenPresenter(presenter);
  EXPECT_EQ(screen->userPictureTap()->numberOfTapsRequired(), 8u);
  ASSERT_TRUE(qktest::fireGesture(screen->userPictureTap()));
  EXPECT_EQ(shown, 1);
  // The gesture stays on the picture and still fires without a presenter, but the count must
  // remain at 1.
  screen->setDebugInfoScreenPresenter(nullptr);
  ASSERT_TRUE(qktest::fireGesture(screen->userPictureTap()));
  EXPECT_EQ(shown, 1) << "without the screen built in, nothing";
}

// Kept outside the presenter because the presenter is handed over to the login manager; the test
// sets it to 0 before its first logout.
int gLoginScreensShown = 0;
// Replaces the login screen with a count. The test takes each rise as the sign that a local logout
// went through.
struct CountingLoginScreenPresenter : QKLoginUserManager::LoginScreenPresenter {
  void presentLoginScreen(bool) override { ++gLoginScreensShown; }
};

// The app's public login service bound as its sections bind it. The binding
// stays for the process, which these tests have to themselves.
class QKSettingPublicLogoutTest : public QKSettingViewControllerVersionPublicTest {
 protected:
  // As a member it is in force before SetUp runs and stays so until after TearDown.
  qktest::EditionScope edition_{"VersionPublic"};
};

// The logout button waits for the push service to drop this device before
// the local logout; a forced logout (the push service's "kicked") starts
// the same unregistration and logs out at once.
TEST_P(QKSettingPublicLogoutTest, LogoutsDropThePushRegistrationThroughTheLoginService) {
  QKMServiceManager::sharedManager().rebindServiceForTesting(
      platform::Runtime::protocolNamed(QKAuthorizeServiceProtocolVersionPublic::kProtocolName),
      platform::Runtime::classNamed("QKAuthorizeService"));
  // Asks by the base protocol, as a caller would, and makes sure the public service answers before
  // any logout is tried.
  ASSERT_TRUE(std::dynamic_pointer_cast<QKAuthorizeServiceProtocolVersionPublic>(
      QKMediator::sharedInstance().service<QKAuthorizeServiceProtocol>()));
  // On the process's manager, which the logout reaches.
  const qktest::ScopedOverride<std::shared_ptr<QKLoginUserManager::LoginScreenPresenter>> presenter{
      [](auto presenter) { return QKLoginUserManager::manager().setLoginScreenPresenter(std::move(presenter)); },
      std::make_shared<CountingLoginScreenPresenter>()};
  // Zeroed before the first logout, so the counts of 1 and 2 below belong to this test alone.
  gLoginScreensShown = 0;
  QKNetWork::shardstance()->session().setLoginState(QKLoginUserState::kLoginStateUser);
  auto screen = showSettings();
  // Adds up the requests to both unregister paths, so the count is the same whichever one is used.
  auto unregistrations = [&] {
    return server().requestsTo("/tfa/unregister").size() + server().requestsTo("/v2/tfa/unregister").size();
  };
  // Forgets the requests made while the screen came up, so that only those of the logout are
  // counted.
  server().clearRequests();
  ASSERT_TRUE(qktest::tap(screen->logoutButton()));
  // Straight after the tap the local logout must still be waiting. Once the login screen has come
  // up, the one unregistration must already have been sent.
  EXPECT_EQ(gLoginScreensShown, 0);
  ASSERT_TRUE(qktest::pumpUntil([&] { return gLoginScreensShown == 1; }));
  EXPECT_EQ(unregistrations(), 1u);

  server().clearRequests();
  platform::NSNotificationCenter::defaultCenter().postNotificationName(
      QKSettingViewControllerVersionPublic::kLoginOutNotification);
  // Nothing turns the run loop between the notification and this check, so the forced logout has
  // to reach the login screen within the post itself. Its request may follow later and is waited
  // for below.
  EXPECT_EQ(gLoginScreensShown, 2);
  ASSERT_TRUE(qktest::pumpUntil([&] { return unregistrations() == 1; }));
}

// The derived fixture's tests form a suite of their own, which the instantiation of the base
// fixture does not cover.
INSTANTIATE_TEST_SUITE_P(Public,
                         QKSettingPublicLogoutTest,
                         ::testing::Values(qktest::RefEdition::Public),
                         qktest::editionTestName);

INSTANTIATE_TEST_SUITE_P(Public,
                         QKSettingViewControllerVersionPublicTest,
                         ::testing::Values(qktest::RefEdition::Public),
                         qktest::editionTestName);

}  // namespace
