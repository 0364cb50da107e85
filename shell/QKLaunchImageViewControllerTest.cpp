/*
 * Shows the launch screens in a window against the test server and checks what appears and how
 * often the automatic login answers. Each test puts in a screen whose answer handler only counts,
 * pumps the run loop and reads the shared count. The stored agreement, the custom configuration,
 * the picture folder and the server's reply decide the path a launch takes, so a test sets them
 * before it shows the screen. Count and preferences outlive a test, which is why the fixture
 * resets them.
 */
#include "shell/QKLaunchImageViewController.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "account/verify/QKCountDown.h"
#include "app/config/QKCustomConfig.h"
#include "app/config/QKCustomManager.h"
#include "app/framework/QKMediator.h"
#include "foundation/util/QKUserDefaults.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSURL.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "shell/QKCustomLaunchManager.h"
#include "shell/QKPrivacyAgreementHelper.h"
#include "shell/QKWebPageDouble.h"
#include "testing/Preferences.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"

namespace {

// How often the automatic login answered the screen: the real login
// service answers at once when nobody is stored.
int& answered() {
  // One count for the whole process: the screens and the captureless lambdas of the tests reach it
  // without a pointer to each other.
  static int count = 0;
  return count;
}

// The override does not call the base, so the screen's own handling of the answer does not run and
// the launch screen can still be examined afterwards.
template <class Screen>
class Counting : public Screen {
 public:
  // QKUserContextClient is a virtual base, constructed by the most derived class. This initialiser
  // is skipped when a subclass is built, so each subclass has to pass the context itself.
  explicit Counting(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), Screen(context) {}
  void handleAutoLoginWithResult(bool, bool) override { ++answered(); }
};

class CountingPrivate : public Counting<QKLaunchImageViewControllerVersionPrivate> {
  QK_OBJECT(CountingPrivate)

 public:
  explicit CountingPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), Counting(context) {}
};
class CountingPublic : public Counting<QKLaunchImageViewControllerVersionPublic> {
  QK_OBJECT(CountingPublic)

 public:
  explicit CountingPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), Counting(context) {}
};


}  // namespace

// These two stand outside the unnamed namespace, which is closed for them and reopened below. The
// parent named is the edition's screen, not the Counting template in between.
QK_CLASS(CountingPrivate, QKLaunchImageViewControllerVersionPrivate);
QK_CLASS(CountingPublic, QKLaunchImageViewControllerVersionPublic);

namespace {

using qktest::RefEdition;

// The override members are built before SetUp and destroyed after TearDown, so the English
// language list holds during both.
class QKLaunchImageViewControllerTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    qktest::clearStandardPreferences();
    answered() = 0;
    auto& mediator = QKMediator::sharedInstance();
    // The agreement pages come up as this double, which lets a test read the address, title and
    // cookie flag the screen handed over.
    mediator.registerServiceWithProtocol(platform::Runtime::protocolNamed("QKWebViewControllerProtocol"),
                                         platform::Runtime::classNamed("QKWebPageDouble"));
  }
  void TearDown() override {
    // Work still queued runs while the screen is in its window and the preferences stand, not in
    // the middle of the next test.
    qktest::pumpUntilIdle();
    if (window_) window_->setRootViewController(nullptr);
    qktest::clearStandardPreferences();
    platform::UIApplication::resetForTesting();
    FacadeWireTest::TearDown();
  }

  // Returns once the first appearance has been laid out and the run loop is idle. The fixture
  // keeps the window alive for the test; a second call in the same test replaces it.
  template <class Screen>
  std::shared_ptr<Screen> showLaunch() {
    auto screen = std::make_shared<Screen>(qktest::processUser());
    window_ = std::make_shared<platform::UIWindow>();
    window_->setRootViewController(screen);
    window_->makeKeyAndVisible();
    window_->layoutIfNeeded();
    qktest::pumpUntilIdle();
    return screen;
  }

  std::shared_ptr<platform::UIWindow> window_;
  // The preferred languages, English for the test.
  qktest::ScopedOverride<std::vector<std::string>> languages_{
      &platform::NSLocale::preferredLanguages, &platform::NSLocale::setPreferredLanguages, {"en"}};
  // The customisation the tests set, put back after them.
  qktest::ScopedOverride<std::shared_ptr<QKCustomConfig>> config_{
      [] { return QKCustomManager::manager().customConfig(); },
      [](std::shared_ptr<QKCustomConfig> config) { QKCustomManager::manager().setCustomConfig(std::move(config)); }};
};

// The dialog comes on the first appearance and never twice; the start-up
// waits for the answer and follows it at once.
TEST_P(QKLaunchImageViewControllerTest, TheAgreementIsAskedOnceAndAgreeingStartsTheLaunch) {
  auto launch = showLaunch<CountingPrivate>();
  auto dialog = launch->agreementView();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->superview(), launch->view());
  qktest::pumpUntilIdle();
  // The loop has gone idle with the dialog still open, so a start that did not wait for the answer
  // would have been counted by now.
  EXPECT_EQ(answered(), 0);

  // A page of the agreement comes and goes over the dialog.
  launch->privacyAgreementViewDidCheckAgreementWithType(
      *dialog, QKPrivacyAgreementView::kServiceAgreement);
  auto navigation =
      std::dynamic_pointer_cast<platform::UINavigationController>(launch->presentedViewController());
  ASSERT_TRUE(navigation);
  auto page = std::dynamic_pointer_cast<QKWebPageDouble>(navigation->viewControllers().front());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->requestedURL, server().baseURL() + "/agreement.html");
  EXPECT_EQ(page->navBarTitle, "Vantor Corvu Service Agreement");
  EXPECT_EQ(page->navBarStyle(), 0);
  // A mark on the first page: the cookie check on the privacy page below would fail if this page
  // were reused with its flag.
  page->shareUserCookies = true;
  // The first page goes before the second is asked for, so that presentedViewController() can only
  // mean the new one.
  launch->dismissViewControllerAnimated(false);
  launch->privacyAgreementViewDidCheckAgreementWithType(*dialog, QKPrivacyAgreementView::kPrivacyPolicy);
  navigation =
      std::dynamic_pointer_cast<platform::UINavigationController>(launch->presentedViewController());
  ASSERT_TRUE(navigation);
  page = std::dynamic_pointer_cast<QKWebPageDouble>(navigation->viewControllers().front());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->requestedURL, server().baseURL() + "/privacy.html");
  EXPECT_EQ(page->navBarTitle, "Terms and Privacy Policy");
  EXPECT_FALSE(page->shareUserCookies) << "the public page gets no session cookie";
  launch->dismissViewControllerAnimated(false);
  qktest::pumpUntilIdle();
  EXPECT_EQ(launch->agreementView(), dialog);
  // The pointer check above would miss a second dialog added beside the first, so the view tree is
  // counted too.
  size_t dialogs = 0;
  for (const auto& view : launch->view()->subviews()) {
    dialogs += std::dynamic_pointer_cast<QKPrivacyAgreementView>(view) != nullptr;
  }
  EXPECT_EQ(dialogs, 1u);
  qktest::pumpUntilIdle();
  EXPECT_EQ(answered(), 0);

  launch->privacyAgreementViewDidDismissAfterAggreed(*dialog, true);
  EXPECT_FALSE(QKPrivacyAgreementHelper::needAlert(QKSettingsStore::shared()));
  // Waits for at least one answer, then demands exactly one: two answers in the same turn end the
  // wait and fail the comparison.
  EXPECT_TRUE(qktest::pumpUntil([] { return answered() >= 1; }) && answered() == 1);
}

// Accepted before: no dialog, the launch starts on appearance. The screen
// shows the app's launch picture over everything else, as the view tree
// and the drawing both say.
TEST_P(QKLaunchImageViewControllerTest, AnAcceptedAgreementGoesStraightToTheLaunchPicture) {
  // Has to come before showLaunch, because the appearance is what decides between dialog and
  // start.
  QKPrivacyAgreementHelper::agree(QKSettingsStore::shared());
  auto launch = showLaunch<CountingPrivate>();
  EXPECT_FALSE(launch->agreementView());
  EXPECT_TRUE(qktest::pumpUntil([] { return answered() >= 1; }) && answered() == 1);
  EXPECT_TRUE(launch->prefersStatusBarHidden());
  EXPECT_EQ(launch->supportedInterfaceOrientations(), platform::UIInterfaceOrientationMaskPortrait);

  const auto& views = launch->view()->subviews();
  ASSERT_FALSE(views.empty());
  // Subviews are ordered back to front, so the last one is drawn over the others.
  EXPECT_EQ(views.back(), launch->launchImageView()) << "the launch picture lies on top";
  ASSERT_TRUE(launch->launchImageView()->image());
  EXPECT_EQ(launch->launchImageView()->frame(), launch->view()->bounds());
  EXPECT_TRUE(launch->logoImageView()->isHidden());
  EXPECT_TRUE(launch->titleImageView()->isHidden());
  // The logo is hidden but still laid out, so its place can be checked.
  EXPECT_EQ(launch->logoImageView()->frame().origin.y, 209);
  EXPECT_EQ(launch->markLabel()->text(), "Vantor Corvu");

  const std::string png = ::testing::TempDir() + "launch-private.png";
  // A false answer means the picture was written.
  ASSERT_FALSE(platform::writeViewPNG(*window_, png, 2));
  auto drawn = platform::UIImage::imageWithContentsOfFile(png);
  ASSERT_TRUE(drawn);
  // Size times scale gives pixels, whatever scale the file is loaded at: a window 375 points wide,
  // drawn at 2, must give 750.
  EXPECT_EQ(drawn->size().width * drawn->scale(), 2 * window_->bounds().width());
}

// The public cloud: a published picture with its countdown and skip button;
// the automatic login starts once, however the count ends.
TEST_P(QKLaunchImageViewControllerTest, ThePublicPictureCountsDownAndTheLoginStartsOnce) {
  auto config = QKCustomConfig::defaultCustomConfig();
  config->setLaunchADImageEnable(true);
  QKCustomManager::manager().setCustomConfig(config);
  // Pictures left by an earlier run must not be found in place of this one.
  std::filesystem::remove_all(QKCustomLaunchManager::folder());
  std::filesystem::create_directories(QKCustomLaunchManager::folder());
  {
    // The inner scope closes both streams, so the bytes are in the file before the screen looks
    // for it. The file name is the prefix plus "spring", the name the server publishes below.
    std::ifstream in(std::filesystem::path(platform::NSBundle::defaultMainBundlePath()) / "80x80.png",
                     std::ios::binary);
    std::ofstream out(QKCustomLaunchManager::folder() /
                          (QKCustomLaunchManager::fileNamePrefix() + "spring.png"),
                      std::ios::binary);
    out << in.rdbuf();
  }
  server().setState("launch_images", Json{{"code", "0"}, {"data", {{"name", "spring"}}}});

  auto launch = showLaunch<CountingPublic>();
  ASSERT_TRUE(qktest::pumpUntil([&] { return !launch->skipButton()->isHidden(); }));
  EXPECT_EQ(launch->launchImageView()->image()->size().width, 50);
  EXPECT_EQ(launch->skipButton()->currentTitle(), "2s Skip");
  const double width = launch->view()->bounds().width();
  // Held to the right edge, 20 points in: a view 375 wide puts the button at x = 285.
  EXPECT_EQ(launch->skipButton()->frame(), (platform::CGRect{width - 20 - 70, 43, 70, 30}));
  qktest::pumpUntilIdle();
  EXPECT_EQ(answered(), 0) << "not while the picture shows";

  const std::string png = ::testing::TempDir() + "launch-public.png";
  ASSERT_FALSE(platform::writeViewPNG(*window_, png, 2));

  ASSERT_TRUE(qktest::tap(launch->skipButton()));
  EXPECT_TRUE(qktest::pumpUntil([] { return answered() >= 1; }) && answered() == 1);
  // Skipping also stops the count, whose end would otherwise be a second way to the login.
  EXPECT_FALSE(launch->countDown()->isCounting());
  // The counting handler leaves the screen up, so the button can be tapped again.
  ASSERT_TRUE(qktest::tap(launch->skipButton()));
  qktest::pumpUntilIdle();
  // The count is already 1 and the wait returns at once; it is the idle pump before it that gives
  // a second start time to show.
  EXPECT_TRUE(qktest::pumpUntil([] { return answered() >= 1; }) && answered() == 1) << "skipped once, started once";
  std::filesystem::remove_all(QKCustomLaunchManager::folder());
}

TEST_P(QKLaunchImageViewControllerTest, WithoutAPublishedPictureThePublicLoginStartsAtOnce) {
  auto config = QKCustomConfig::defaultCustomConfig();
  // Pictures are switched on, so only the server's reply can keep one away.
  config->setLaunchADImageEnable(true);
  QKCustomManager::manager().setCustomConfig(config);
  // One reply carries an error code, the other succeeds but names a picture this test has not
  // stored.
  for (Json reply : {Json{{"code", "99999"}}, Json{{"code", "0"}, {"data", {{"name", "none"}}}}}) {
    // SetUp zeroes the count once per test, not once per reply.
    answered() = 0;
    server().setState("launch_images", reply);
    auto launch = showLaunch<CountingPublic>();
    ASSERT_TRUE(qktest::pumpUntil([] { return answered() == 1; })) << reply.dump();
    EXPECT_TRUE(launch->skipButton()->isHidden());
  }
}

// The tests name their screen class themselves, so the public screen is covered under this one
// edition as well.
INSTANTIATE_TEST_SUITE_P(Private,
                         QKLaunchImageViewControllerTest,
                         ::testing::Values(RefEdition::Private),
                         qktest::editionTestName);

}  // namespace
