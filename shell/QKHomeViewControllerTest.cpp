/*
 * Shows the home screen in a test window, taps its bar, menu and sheet as a user would, and checks
 * what appears. The fixture puts doubles in place of two services looked up by name and resets
 * process-wide login, security and language state, because the screens read these singletons.
 * showHome builds one edition's controller, gives its window to the app delegate and drains the
 * run loop. A menu tap ends in the list behind createCalls(). Where an animation must end first, a
 * test advances the fixture's clock, then pumps the run loop or waits on a condition before it
 * looks.
 */
#include "server/api/QKNetWork.h"
#include "shell/QKHomeViewController.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/ui/UIInputRouter.h"

#include <memory>
#include <string>
#include <vector>

#include "account/session/QKLoginModel.h"
#include "account/session/QKLoginUserState.h"
#include "account/session/QKUserSecurityManager.h"
#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMAppDelegate.h"
#include "app/framework/QKMContext.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMServiceProtocol.h"
#include "app/framework/QKMediator.h"
#include "app/framework/QKUserContext.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "shell/QKFileCreateServiceProtocol.h"
#include "shell/QKHandedFiles.h"
#include "shell/QKHomePlusButton.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/HandedUser.h"
#include "transfer/engine/QKTransferInfo.h"
#include "transfer/engine/QKTransmission.h"
#include "transfer/engine/QKTransmissionList.h"
#include "transfer/engine/QKTransmissionLocalFileManager.h"
#include "transfer/screens/upload/QKUploadFileViewController.h"
#include "transport/QKSession.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

// What the create service was asked.
struct CreateCall {
  // Compared with QKHomeViewController::CreateType, which is not the position in the menu: Folder
  // stands at index 6 but is type 4.
  long type;
  // Tells whether a folder model came with the call, not which one.
  bool withFolder;
};
// The double is registered as a class, so a test holds no instance to ask. Its calls land in this
// one list, which outlives a single test and is therefore cleared in SetUp.
std::vector<CreateCall>& createCalls() {
  static std::vector<CreateCall> calls;
  return calls;
}

// The services the home screen reaches by name, as their owners will
// declare them.
class QKExchangeSpaceViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKExchangeSpaceViewControllerProtocol)
};

// Takes the create requests and records them, so no create screen opens over the home screen under
// test.
class CreateServiceDouble : public platform::Object, public virtual QKFileCreateServiceProtocol {
  QK_OBJECT(CreateServiceDouble)

 public:
  std::string currentVersion() const override { return "Default"; }
  void createFileItemWithType(long type, const std::shared_ptr<QKFileListModel>& folder) override {
    // Keeps the presence of the folder and not the pointer, so the record does not prolong the
    // model's life.
    createCalls().push_back({type, folder != nullptr});
  }
};

// An empty screen that a test recognises by its type on top of a navigation stack.
class ExchangeScreenDouble : public platform::UIViewController,
                             public virtual QKExchangeSpaceViewControllerProtocol {
  QK_OBJECT(ExchangeScreenDouble)

 public:
  std::string currentVersion() const override { return "Default"; }
};

// The engine behind the transfer lists, doing nothing: a download stays
// waiting in its list.
QKTransmissionEngineCalls idleEngine() {
  QKTransmissionEngineCalls calls;
  // The counter sits behind a shared pointer, so copies of the call table go on counting together
  // instead of each starting again at zero.
  auto next = std::make_shared<int>(0);
  // The counter is raised before it is read, so the first file gets "home-1" and the second
  // "home-2".
  calls.addFile = [next](const QKTransferInfo&) { return "home-" + std::to_string(++*next); };
  // With nothing executed, a task neither advances nor finishes by itself; the number of running
  // transfers changes when the test adds or deletes.
  calls.excuteTransfer = [](const std::string&) {};
  calls.resumeTransfer = [](const std::string&) {};
  calls.pauseTransfer = [](const std::string&, bool) {};
  calls.deleteTransfer = [](const std::string&, bool, bool) {};
  calls.pauseAllTransfer = [](int) {};
  // Answers an empty list for whatever argument it is given, so no task comes in from the engine's
  // side.
  calls.getTranferList = [](int) { return std::vector<std::shared_ptr<QKTaskInfo>>{}; };
  return calls;
}

}  // namespace

// The anonymous namespace is closed before these registrations and opened again after them. Its
// types can still be named here because this is the same translation unit. registerDouble later
// finds the protocol and both classes by these names, as strings.
QK_PROTOCOL(QKExchangeSpaceViewControllerProtocol, QKMServiceProtocol);
QK_CLASS(CreateServiceDouble, platform::Object, QKFileCreateServiceProtocol);
QK_CLASS(ExchangeScreenDouble, platform::UIViewController, QKExchangeSpaceViewControllerProtocol);
namespace {

// A double takes the place of the app's own class, under the edition's
// protocol too when there is one.
void registerDouble(const char* protocol, const char* cls) {
  // The empty suffix stands for the plain protocol. "QKFileCreateServiceProtocol" is thus tried as
  // itself, then with "VersionPrivate" and with "VersionPublic" appended.
  for (const char* edition : {"", "VersionPrivate", "VersionPublic"}) {
    const auto bound = platform::Runtime::protocolNamed(std::string(protocol) + edition);
    // An edition without a protocol of its own is passed over and does not count as a failure.
    if (!bound) continue;
    QKMServiceManager::sharedManager().rebindServiceForTesting(bound,
                                                               platform::Runtime::classNamed(cls));
  }
}

// Turns a bar button into a short text, so a whole bar can be compared as one list: a tab gives
// its label, the plus button "+", another button its title in brackets. The plus button is tried
// before the general button, so it reads "+" even if it is a UIButton too.
std::string titleOf(const std::shared_ptr<platform::UIView>& view) {
  if (auto tab = std::dynamic_pointer_cast<platform::UITabBarButton>(view)) return tab->label()->text();
  if (std::dynamic_pointer_cast<QKHomePlusButton>(view)) return "+";
  if (auto button = std::dynamic_pointer_cast<platform::UIButton>(view))
    return "[" + button->titleLabel()->text() + "]";
  return "?";
}

// Holds the window, app delegate and clock for one test. googletest makes a new fixture object per
// test, so these members start fresh, while the singletons do not and must be reset by hand.
class QKHomeViewControllerTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    // The preferred languages belong to the process, so they are kept here and put back in
    // TearDown. The tests compare English titles and would fail under another language.
    languages_ = platform::NSLocale::preferredLanguages();
    platform::NSLocale::setPreferredLanguages({"en"});
    registerDouble("QKFileCreateServiceProtocol", "CreateServiceDouble");
    registerDouble("QKExchangeSpaceViewControllerProtocol", "ExchangeScreenDouble");
    createCalls().clear();
    // Off at the start, so the application sheet begins empty; a test that wants the exchange
    // entry switches it on itself.
    QKLoginModel::shardStance().dczSwitch = false;
    // Drops a signed-in-elsewhere notice left from before, which would otherwise bring up the
    // alert when the private home screen appears.
    QKUserSecurityManager::manager().reset();
    platform::UIApplication::sharedApplication().setDelegate(appDelegate_);
  }
  void TearDown() override {
    QKUserSecurityManager::manager().reset();
    // Tests set guest, user and other login states on the shared session; this puts back "none"
    // for whichever test runs next.
    QKNetWork::shardstance()->session().setLoginState(QKLoginUserState::kLoginStateNone);
    platform::NSLocale::setPreferredLanguages(languages_);
    qktest::UITest::TearDown();
  }

  // Creates and shows the home screen of the chosen edition, for the process's user unless a
  // context is given. On return the window has been laid out and the queued work has run, so a
  // test can tap at once.
  template <class Home>
  std::shared_ptr<Home> showHome(
      std::shared_ptr<const QKUserContext> context = qktest::processUser()) {
    auto home = std::make_shared<Home>(std::move(context));
    // Runs on the finished object and not inside a constructor, so virtual calls made while
    // building reach the edition's overrides.
    home->init();
    window_ = show(home);
    // The delegate was installed in SetUp without a window; it gets the one that now shows the
    // home screen.
    appDelegate_->setWindow(window_);
    window_->layoutIfNeeded();
    qktest::pumpUntilIdle();
    return home;
  }

  // The bar's buttons left to right.
  static std::vector<std::string> barTitles(QKHomeViewController& home) {
    auto views = home.tabBar()->subviews();
    // Subviews come in stacking order, which need not be the order on screen, so they are sorted
    // by left edge. The list is a copy, and the bar keeps its own order.
    std::sort(views.begin(), views.end(),
              [](const auto& a, const auto& b) { return a->frame().minX() < b->frame().minX(); });
    std::vector<std::string> titles;
    for (const auto& view : views) titles.push_back(titleOf(view));
    return titles;
  }

  // The create menu over the window, if one is shown.
  std::shared_ptr<QKPublishPopoverMenu> shownMenu() const {
    // The menu is looked for among the window's direct subviews, not inside the home screen's
    // view. Null means no menu is up, which several tests expect.
    for (const auto& view : window_->subviews())
      if (auto menu = std::dynamic_pointer_cast<QKPublishPopoverMenu>(view)) return menu;
    return nullptr;
  }

  std::vector<std::string> languages_;
  std::shared_ptr<QKMAppDelegate> appDelegate_ = std::make_shared<QKMAppDelegate>();
  std::shared_ptr<platform::UIWindow> window_;
  // Tests move this past the length of an animation and so need not wait in real time.
  platform::ManualClock clock_;
};

// The private bar: Common, Files, plus, transfers, and the more-applications
// button where the fourth tab would be, on every layout pass.
TEST_F(QKHomeViewControllerTest, PrivateBarShowsTheMoreButtonInPlaceOfTheFourthTab) {
  auto home = showHome<QKHomeViewControllerVersionPrivate>();
  // Four controllers remain although the bar shows three tabs: the fourth tab loses its button to
  // "[More]", not its controller.
  ASSERT_EQ(home->viewControllers().size(), 4u);
  EXPECT_EQ(home->selectedIndex(), 0u);
  const std::vector<std::string> expected = {"Common", "Files", "+", "Transfers", "[More]"};
  EXPECT_EQ(barTitles(*home), expected);
  EXPECT_EQ(home->tabBar()->frame().height(), 49);

  // A new size lays the bar out again; the fourth tab does not come back.
  platform::UIScreen::mainScreen().setBounds({0, 0, 414, 736});
  window_->setFrame({0, 0, 414, 736});
  window_->layoutIfNeeded();
  EXPECT_EQ(barTitles(*home), expected);
  // The right edge equals the new width of 414, so the button was placed anew and did not keep its
  // position from the old size.
  EXPECT_EQ(home->homeTabBar()->moreAppButton()->frame().maxX(), 414);
  // The main screen is shared by the process, so its size is put back for what follows.
  platform::UIScreen::mainScreen().setBounds({0, 0, 375, 667});

  // Tabs without their screens show a placeholder titled like the tab.
  auto files = std::dynamic_pointer_cast<platform::UINavigationController>(home->viewControllers()[1]);
  ASSERT_TRUE(files);
  EXPECT_EQ(files->topViewController()->title(), "Files");
  // The picture is written to the temporary directory for a person to look at. The test checks
  // that writing gave no error value and does not compare pixels.
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/home-private.png", 2),
            std::nullopt);
}

TEST_F(QKHomeViewControllerTest, PublicBarKeepsFourTabsAndTheirTitles) {
  auto home = showHome<QKHomeViewControllerVersionPublic>();
  EXPECT_EQ(barTitles(*home),
            (std::vector<std::string>{"Common", "Files", "+", "Transfers", "Mine"}));
  // Another tab bounces once; the selected one does not.
  ASSERT_TRUE(qktest::tap(home->tabButtons()[1]));
  // Both tabButtons() and the selected index leave out the plus button: 1 is Files, and Transfers
  // is 2 although the plus stands before it.
  EXPECT_EQ(home->selectedIndex(), 1u);
  EXPECT_EQ(home->tabButtons()[1]->imageView()->layer().animationKeys().size(), 1u);
  // The flag is down again once the tap has been handled, so it cannot start a second bounce
  // later.
  EXPECT_FALSE(home->shouldAnimate());
  // The clock has not moved, so the first bounce is cleared by hand. Otherwise it would still be
  // listed and hide whether the second tap added one.
  home->tabButtons()[1]->imageView()->layer().removeAllAnimations();
  ASSERT_TRUE(qktest::tap(home->tabButtons()[1]));
  EXPECT_TRUE(home->tabButtons()[1]->imageView()->layer().animationKeys().empty());
}

// The plus button's centre sits lower only on tall phones from 11.0.
TEST_F(QKHomeViewControllerTest, PlusButtonIsRaisedOnlyOnTallPhones) {
  // The first two rows get the offset: 812 may be height or width, and an unspecified idiom counts
  // like a phone. The other three each miss one condition: 10.3 is too old, the second device is a
  // pad, and 414 by 736 is too short.
  struct Case {
    const char* version;
    platform::UIUserInterfaceIdiom idiom;
    platform::CGSize screen;
    double offset;
  } cases[] = {
      {"11.0", platform::UIUserInterfaceIdiom::Phone, {375, 812}, -17},
      {"13.4.1", platform::UIUserInterfaceIdiom::Unspecified, {812, 375}, -17},
      {"10.3", platform::UIUserInterfaceIdiom::Phone, {375, 812}, 0},
      {"12.0", platform::UIUserInterfaceIdiom::Pad, {1024, 1366}, 0},
      {"12.0", platform::UIUserInterfaceIdiom::Phone, {414, 736}, 0},
  };
  auto& device = platform::UIDevice::currentDevice();
  for (const auto& c : cases) {
    device.setSystemVersion(c.version);
    device.setUserInterfaceIdiom(c.idiom);
    platform::UIScreen::mainScreen().setBounds({0, 0, c.screen.width, c.screen.height});
    EXPECT_EQ(QKHomePlusButton::constantOfPlusButtonCenterYOffsetForTabBarHeight(49), c.offset)
        << c.version << " " << c.screen.width << "x" << c.screen.height;
  }
  // Two calls must give the same button, since tests and home screens reach it through a shared
  // accessor.
  EXPECT_EQ(QKHomePlusButton::plusButton(), QKHomePlusButton::plusButton());
}

// The dot follows the engine's own download list, which tells of each change.
TEST_F(QKHomeViewControllerTest, TransferTabShowsADotWhileTransfersRun) {
  // The engine is static and shared by the transfer lists, so it is saved here and restored in the
  // last line of the test.
  const auto savedEngine = QKTransmissionList::engine();
  QKTransmissionList::setEngine(idleEngine());
  auto& facade = QKTransmission::sharedInstance();
  // Reports 2 to the power 40 bytes, one tebibyte, so the result does not depend on the disk of
  // the machine running the test.
  facade.localFileManager()->setFreeSpaceSource([] { return int64_t{1} << 40; });
  const auto& downloads = facade.downloadTransmission();
  downloads->initializeDataWithUserId("u-home");
  // Clears tasks left in this list, because the check below counts on exactly one running
  // transfer.
  downloads->deleteAllTransmissingItems();
  auto file = std::make_shared<QKFileListModel>();
  file->filePath = "/docs/a.txt";
  file->fileName = "a.txt";
  file->neid = "n1";
  file->pathType = "ent";
  file->fileSize = "12";
  downloads->addToTransmissionWithFileModels({file}, false);
  ASSERT_EQ(facade.numberOfTransmittingTask(), 1u);

  auto home = showHome<QKHomeViewControllerVersionPrivate>();
  const auto& dot = home->tabButtons()[2]->badgeDot();
  EXPECT_FALSE(dot->isHidden()) << "set once when made";
  downloads->deleteAllTransmissingItems();
  // The change reaches the dot through the run loop, so the test pumps until it shows instead of
  // looking straight after the delete.
  EXPECT_TRUE(qktest::pumpUntil([&] { return dot->isHidden(); }));
  downloads->addToTransmissionWithFileModels({file}, false);
  EXPECT_TRUE(qktest::pumpUntil([&] { return !dot->isHidden(); }));
  for (size_t i : {0u, 1u, 3u}) EXPECT_TRUE(home->tabButtons()[i]->badgeDot()->isHidden());

  // The list is emptied while the idle engine is still in place, so tasks with its made-up ids are
  // not left for the restored engine.
  downloads->deleteAllTransmissingItems();
  qktest::pumpUntilIdle();
  QKTransmissionList::setEngine(savedEngine);
}

// Which items the menu lists and which can be tapped, per edition, login
// state, customisation and system version.
TEST_F(QKHomeViewControllerTest, PlusMenuListsItsItemsWithTheirEnabledStates) {
  auto& device = platform::UIDevice::currentDevice();
  {
    auto home = showHome<QKHomeViewControllerVersionPrivate>();
    // The login state and system version change after the screen is up and before the tap, so the
    // menu has to take its enabled states from the moment it opens.
    QKNetWork::shardstance()->session().setLoginState(QKLoginUserState::kLoginStateGuest);
    device.setSystemVersion("10.3");
    ASSERT_TRUE(qktest::tap(QKHomePlusButton::sharedButton()));
    auto menu = shownMenu();
    ASSERT_TRUE(menu) << "the private menu opens in every login state";
    std::vector<std::string> titles;
    std::vector<bool> enabled;
    for (const auto& item : home->items()) {
      titles.push_back(item->title.value_or(""));
      enabled.push_back(item->enabled);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Photo", "Video", "Camera", "Upload Files",
                                                "New Note", "New Text", "Folder",
                                                "From Template"}));
    // Common is shown: no folder for the template; the picker needs 11.0.
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, true, false, true, true, true, false}));
    EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/home-plus-menu.png", 2),
              std::nullopt);

    // A tapped item goes to the create service with its type and no folder.
    auto cell = menu->collectionView()->cellForItemAtIndexPath({0, 6});
    // Goes straight to the selection method with index 6, "Folder" in the list above. The type
    // expected below is 4, so the index must be mapped through the item and not passed on as the
    // type.
    menu->collectionViewDidSelectItemAtIndexPath(*menu->collectionView(), {0, 6});

    // The create call comes after the menu has been dismissed, so the closing animation has to end
    // before anything is recorded.
    clock_.advanceSeconds(1);
    qktest::pumpUntilIdle();
    ASSERT_EQ(createCalls().size(), 1u);
    EXPECT_EQ(createCalls()[0].type, QKHomeViewController::kCreateFolder);
    EXPECT_FALSE(createCalls()[0].withFolder);
    (void)cell;
  }
  device.setSystemVersion("15.0");
  // The public edition opens its menu for a signed-in user and for none of the other three states,
  // unlike the private one tested above.
  struct Case {
    int64_t loginState;
    bool opens;
  } cases[] = {{QKLoginUserState::kLoginStateUser, true},
               {QKLoginUserState::kLoginStateGuest, false},
               {QKLoginUserState::kLoginStateOffline, false},
               {QKLoginUserState::kLoginStateNone, false}};
  for (const auto& c : cases) {
    auto home = showHome<QKHomeViewControllerVersionPublic>();
    QKNetWork::shardstance()->session().setLoginState(c.loginState);
    ASSERT_TRUE(qktest::tap(QKHomePlusButton::sharedButton()));
    EXPECT_EQ(shownMenu() != nullptr, c.opens) << "login state " << c.loginState;
    if (c.opens) EXPECT_EQ(home->items().size(), 8u) << "the built-in customisation";
    // Closed without animation, because the clock is not advanced in this loop.
    if (auto menu = shownMenu()) menu->dismissAnimated(false);
  }
}

// The sheet the home screen makes reads the user of the context the screen
// was handed, not the process's.
TEST_F(QKHomeViewControllerTest, TheApplicationSheetShowsTheHandedUsersExchangeSpace) {
  auto session = std::make_shared<QKSession>();
  // This session has the switch on while SetUp turned the process's own off. The exchange entry
  // can therefore be visible only if the sheet reads the session it was handed.
  QKLoginModel::of(*session).dczSwitch = true;
  auto facade = std::make_shared<QKNetWork>(session, QKSettingsStore::shared());
  auto home = showHome<QKHomeViewControllerVersionPrivate>(
      std::make_shared<const QKUserContext>(session, facade, QKSettingsStore::shared(), nullptr));
  ASSERT_TRUE(qktest::tap(home->homeTabBar()->moreAppButton()));
  const auto& sheet = home->moreAppSheet();
  EXPECT_FALSE(sheet->exchangeButton()->isHidden());
  EXPECT_TRUE(sheet->emptyLabel()->isHidden());
}

// Escape closes the sheet as a tap on its dimmed part does, and then the
// create menu as a tap on its blur does; the tab under them stays.
TEST_F(QKHomeViewControllerTest, EscapeClosesTheApplicationSheetAndTheCreateMenu) {
  auto home = showHome<QKHomeViewControllerVersionPrivate>();
  const auto& more = home->homeTabBar()->moreAppButton();
  ASSERT_TRUE(qktest::tap(more));
  const auto& sheet = home->moreAppSheet();
  ASSERT_TRUE(sheet->isShown());
  const auto selected = home->selectedIndex();
  platform::UIInputRouter router;
  window_->layoutIfNeeded();
  router.key(platform::UIInputRouter::Key::Escape);
  // The sheet leaves its window when the closing animation ends, so the clock covers that time
  // before window() is checked.
  clock_.advanceSeconds(QKAppSheet::kAnimationDuration);
  qktest::pumpUntilIdle();
  EXPECT_FALSE(sheet->isShown());
  EXPECT_FALSE(sheet->window());
  EXPECT_FALSE(more->isSelected()) << "the tab bar as before the sheet";
  EXPECT_EQ(home->selectedIndex(), selected);

  ASSERT_TRUE(qktest::tap(QKHomePlusButton::sharedButton()));
  clock_.advanceSeconds(1);
  ASSERT_TRUE(shownMenu());
  window_->layoutIfNeeded();
  router.key(platform::UIInputRouter::Key::Escape);
  clock_.advanceSeconds(1);
  qktest::pumpUntilIdle();
  EXPECT_FALSE(shownMenu());
  EXPECT_EQ(home->selectedIndex(), selected);
}

TEST_F(QKHomeViewControllerTest, ApplicationSheetListsTheExchangeSpaceOnlyWhenSwitchedOn) {
  auto home = showHome<QKHomeViewControllerVersionPrivate>();
  const auto& more = home->homeTabBar()->moreAppButton();
  ASSERT_TRUE(qktest::tap(more));
  const auto& sheet = home->moreAppSheet();
  EXPECT_TRUE(sheet->isShown());
  EXPECT_TRUE(more->isSelected());
  EXPECT_FALSE(sheet->emptyLabel()->isHidden());
  EXPECT_TRUE(sheet->exchangeButton()->isHidden());
  EXPECT_EQ(sheet->emptyLabel()->text(), "No applications yet");
  // The sheet ends above the tab bar of 49 points: in a window 667 high it is 618 high. That
  // leaves the tabs and the plus button free to be tapped while it is open.
  EXPECT_EQ(sheet->frame().height(), window_->bounds().height() - 49) << "the bar stays free";
  // Tab 0 is still the selected one; its selected image is exchanged for the normal one, and must
  // be put back when the sheet closes.
  EXPECT_EQ(home->tabItems()[0]->selectedImage(),
            platform::UIImage::imageNamed("qk_tabbar_common_normal"))
      << "the selected tab looks unselected under the sheet";
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/home-app-sheet-empty.png", 2),
            std::nullopt);

  // A tap on another tab closes the sheet and switches.
  ASSERT_TRUE(qktest::tap(home->tabButtons()[2]));
  clock_.advanceSeconds(QKAppSheet::kAnimationDuration);
  EXPECT_FALSE(sheet->isShown());
  EXPECT_FALSE(sheet->window());
  EXPECT_FALSE(more->isSelected());
  EXPECT_EQ(home->selectedIndex(), 2u);
  EXPECT_EQ(home->tabItems()[0]->selectedImage(),
            platform::UIImage::imageNamed("qk_tabbar_common_selected"));

  // Switched on between two showings: the exchange entry, which opens the
  // exchange space once the sheet has gone.
  QKLoginModel::shardStance().dczSwitch = true;
  ASSERT_TRUE(qktest::tap(more));
  EXPECT_FALSE(sheet->exchangeButton()->isHidden());
  EXPECT_TRUE(sheet->emptyLabel()->isHidden());
  EXPECT_EQ(sheet->exchangeLabel()->text(), "Exchange");
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/home-app-sheet.png", 2),
            std::nullopt);
  ASSERT_TRUE(qktest::tap(sheet->exchangeButton()));
  clock_.advanceSeconds(QKAppSheet::kAnimationDuration);
  qktest::pumpUntilIdle();
  // The exchange space is pushed on the stack of the tab selected at that time, which is 2 after
  // the tap on Transfers above.
  auto transfers = std::dynamic_pointer_cast<platform::UINavigationController>(home->viewControllers()[2]);
  EXPECT_TRUE(std::dynamic_pointer_cast<ExchangeScreenDouble>(transfers->topViewController()));
  EXPECT_FALSE(more->isSelected());

  // The plus button closes the sheet before it opens the menu.
  transfers->popViewControllerAnimated(false);
  ASSERT_TRUE(qktest::tap(more));
  ASSERT_TRUE(qktest::tap(QKHomePlusButton::sharedButton()));
  clock_.advanceSeconds(1);
  EXPECT_FALSE(sheet->isShown());
  EXPECT_TRUE(shownMenu());
}

TEST_F(QKHomeViewControllerTest, SignedInElsewhereAlertShowsOncePerSignIn) {
  // The notice is recorded before the home screen exists, so the alert has to come from the
  // screen's appearance and not from the arrival of the notice.
  QKUserSecurityManager::manager()._handleExceptionString(R"({"city":"Lyon"})");
  auto home = showHome<QKHomeViewControllerVersionPrivate>();
  auto alert = std::dynamic_pointer_cast<platform::UIAlertController>(home->presentedViewController());
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), QKUserSecurityManager::manager().exceptionMessage().value_or(""));
  EXPECT_EQ(alert->message(), "Your account was signed in at an unusual place. If it was not you, change your password.");
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/home-elsewhere-alert.png", 2),
            std::nullopt);
  ASSERT_EQ(alert->actions().size(), 1u);
  EXPECT_EQ(alert->actions()[0]->title(), "OK");
  alert->tapAction(alert->actions()[0]);
  qktest::pumpUntilIdle();
  EXPECT_FALSE(QKUserSecurityManager::manager().loginAtOtherPlace());
  // Stands for coming back to the home screen. The flag was cleared when the alert was answered,
  // so a second appearance must present nothing.
  home->viewDidAppear(false);
  EXPECT_FALSE(home->presentedViewController());
}

}  // namespace

namespace {

// Files handed to the app: the sound ones wait for the sign-in and the home
// screen, then open the upload screen without a folder; each bad one gets
// its toast and nothing else.
TEST_F(QKHomeViewControllerTest, HandedFilesOpenTheUploadScreenOnceAUserIsSignedIn) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(::testing::TempDir()) / "handed-files";
  // Remains of an aborted run must go first: mkfifo fails on an existing path, and create_symlink
  // throws.
  fs::remove_all(folder);
  fs::create_directories(folder / "a-folder");
  std::ofstream(folder / "one.txt") << "first";
  std::ofstream(folder / "two.pdf") << "second file";
  // Opening a pipe for reading can block until a writer comes, so it has to be recognised by its
  // type and not by trying to read it.
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  auto& handed = QKHandedFiles::sharedInstance();
  // The window of the launch, where the toasts show.
  window_ = show(std::make_shared<platform::UIViewController>());

  struct Case {
    fs::path path;
    const char* problem;
  } bad[] = {
      {folder / "missing.txt", "missing"},
      {folder / "a-folder", "not a regular file"},
      {folder / "pipe", "not a regular file"},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(QKHandedFiles::problemWithPath(c.path.string()), c.problem);
    // Forgets the last toast, so a message from the previous path cannot satisfy the check for
    // this one.
    QKHUDHelper::resetToastRecordForTesting();
    handed.handFiles({c.path.string()});
    EXPECT_EQ(QKHUDHelper::lastToastMessage(),
              QKUnity::stringWithObjectFormat(QKUnity::getLocalizedString(std::string(QKHandedFiles::kUnusableFileKey)),
                                              c.path.filename().string()));
    EXPECT_TRUE(handed.waiting().filePathArr.empty());
  }
  EXPECT_EQ(QKHandedFiles::problemWithPath((folder / "one.txt").string()), std::nullopt);
  // A file of the kernel's, even through a link, is the app's own state.
  fs::create_symlink("/proc/self/environ", folder / "notes.txt");
  for (const char* path : {"/proc/self/environ", "/dev/zero"}) {
    SCOPED_TRACE(path);
    QKHUDHelper::resetToastRecordForTesting();
    handed.handFiles({path});
    const std::string told = QKUnity::stringWithObjectFormat(
        QKUnity::getLocalizedString(std::string(QKHandedFiles::kUnusableFileKey)), fs::path(path).filename().string());
    // The refusal of these paths may arrive later, from the run loop, so the toast is awaited; for
    // the three bad paths above it was there as soon as handFiles returned.
    ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage() == told; }));
    EXPECT_TRUE(handed.waiting().filePathArr.empty());
  }
  QKHUDHelper::resetToastRecordForTesting();
  handed.handFiles({(folder / "notes.txt").string()});
  ASSERT_TRUE(qktest::pumpUntil([&] {
    return QKHUDHelper::lastToastMessage() ==
           QKUnity::stringWithObjectFormat(QKUnity::getLocalizedString(std::string(QKHandedFiles::kUnusableFileKey)),
                                           "notes.txt");
  }));
  EXPECT_TRUE(handed.waiting().filePathArr.empty());

  // Before the sign-in the copies wait; they are made in the background.
  handed.handFiles({(folder / "one.txt").string(), (folder / "missing.txt").string(), (folder / "two.pdf").string()});
  ASSERT_TRUE(qktest::pumpUntil([&] { return handed.waiting().filePathArr.size() == 2u; }));
  // The sizes of the two sound files are added up: "first" has 5 bytes and "second file" has 11,
  // which makes 16. The missing file adds nothing.
  EXPECT_EQ(handed.waiting().fileSizes, 16u);
  const auto uploadTemp = platform::AppDirectories::documents() / "uploadTemp";
  for (const auto& copy : handed.waiting().filePathArr) {
    // Each copy lies in a folder of its own level below uploadTemp, so the parent is taken twice
    // to get back there.
    EXPECT_EQ(fs::path(copy).parent_path().parent_path(), uploadTemp) << copy;
  }

  // A guest has no folder to upload into.
  QKNetWork::shardstance()->session().setLoginState(QKLoginUserState::kLoginStateGuest);
  handed.presentIfReady();
  // The call leaves the list untouched for a guest, so the files are still there for a later
  // sign-in.
  EXPECT_EQ(handed.waiting().filePathArr.size(), 2u);
  QKNetWork::shardstance()->session().setLoginState(QKLoginUserState::kLoginStateUser);
  // presentIfReady is not called again here; showing the home screen with a user signed in has to
  // open the upload screen by itself.
  auto home = showHome<QKHomeViewControllerVersionPrivate>();
  // Gives null both when nothing is presented and when another screen is, so it can be polled. It
  // asks the home screen afresh at each call, which also finds the second upload screen below.
  auto uploadScreen = [&]() -> std::shared_ptr<QKUploadFileViewController> {
    auto stack = std::dynamic_pointer_cast<platform::UINavigationController>(home->presentedViewController());
    return stack ? std::dynamic_pointer_cast<QKUploadFileViewController>(stack->topViewController()) : nullptr;
  };
  ASSERT_TRUE(qktest::pumpUntil([&] { return uploadScreen() != nullptr; }));
  auto screen = uploadScreen();
  // No folder came with the files, so the screen has no target and its tool bar asks for one.
  EXPECT_FALSE(screen->fileModel());
  EXPECT_EQ(screen->filePathArr().size(), 2u);
  EXPECT_EQ(screen->uploadToolBar()->path(),
            QKUnity::getLocalizedString(std::string("Select the upload location")));
  // The waiting list is emptied when the screen opens; otherwise the next appearance would offer
  // the same files again.
  EXPECT_TRUE(handed.waiting().filePathArr.empty());
  window_->layoutIfNeeded();
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/handed-files-upload.png", 2), std::nullopt);

  // A file handed while the app runs opens the screen again.
  screen->cancelButtonTaped();
  // The first upload screen must be gone before the next file is handed over, or the poll below
  // would find the old one.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !home->presentedViewController(); }));
  handed.handFiles({(folder / "two.pdf").string()});
  ASSERT_TRUE(qktest::pumpUntil([&] { return uploadScreen() != nullptr; }));
  // One file and not three: the two from the first round do not come back.
  EXPECT_EQ(uploadScreen()->filePathArr().size(), 1u);
  uploadScreen()->cancelButtonTaped();
  qktest::pumpUntilIdle();
  fs::remove_all(folder);
  // The copies live in the app's documents directory, outside the test's own folder, so they are
  // removed separately.
  fs::remove_all(uploadTemp);
}

}  // namespace
