/*
 * Tests the consent flow from the stored version through the dialog to the screen that opens the
 * two pages. The helper's tests work on the shared settings store and clear the standard
 * preferences themselves. The dialog's tests press its buttons and tap its text, move the
 * animations on with a manual clock, and read the outcome from a recording delegate. The policy
 * screen's tests register a web page double with the mediator, so that a tapped row pushes an
 * object whose received values can be read. Both fixtures switch the preferred language to English
 * and put the earlier one back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/framework/QKMAppDelegate.h"
#include "app/framework/QKMServiceProtocol.h"
#include "app/framework/QKMediator.h"
#include "app/framework/QKMediatorObject.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/util/QKUserDefaults.h"
#include "messages/web/QKWebViewControllerProtocol.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSURL.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "server/api/QKNetWork.h"
#include "shell/QKPrivacyAgreementHelper.h"
#include "shell/QKPrivacyAgreementView.h"
#include "shell/QKProtocolPolicyController.h"
#include "shell/QKWebPageDouble.h"
#include "testing/Preferences.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/HandedUser.h"
#include "testing/wiring/AppSources.h"
#include "ui/widgets/QKDetailTableViewCell.h"

// Gives the runtime the double under its class name, with the web page protocol and three
// selectors; the policy screen's fixture finds it through classNamed and registers it as the
// service for that protocol.
QK_CLASS(QKWebPageDouble, platform::UIViewController, QKWebViewControllerProtocol)
    .method("setRequestURL:", &QKWebPageDouble::setRequestURLByName)
    .method("setNavBarStyle:", &QKWebPageDouble::setNavBarStyle)
    .method("setShareUserCookies:", &QKWebPageDouble::setShareUserCookies);

namespace {

TEST(QKPrivacyAgreementHelperTest, TheDialogIsDueBelowTheCurrentVersionAndAgreeingStoresIt) {
  qktest::clearStandardPreferences();
  EXPECT_TRUE(QKPrivacyAgreementHelper::needAlert(QKSettingsStore::shared())) << "none stored";
  struct Case {
    long stored;
    // The rule is stored < 3: 2 is still due, 3 is the first value that is not, and a later 4 is
    // left alone. A negative number counts as an old version.
    bool due;
  } cases[] = {{-1, true}, {0, true}, {1, true}, {2, true}, {3, false}, {4, false}};
  for (const auto& c : cases) {
    QKUserDefaults::qk_setInteger(c.stored, QKPrivacyAgreementHelper::kVersionKey);
    EXPECT_EQ(QKPrivacyAgreementHelper::needAlert(QKSettingsStore::shared()), c.due) << c.stored;
  }
  // The last case left 4 in the store, so reading 3 afterwards shows that agreeing writes without
  // comparing and can lower the number.
  QKPrivacyAgreementHelper::agree(QKSettingsStore::shared());
  EXPECT_EQ(QKUserDefaults::qk_integerForKey(QKPrivacyAgreementHelper::kVersionKey), 3)
      << "also over a later version";
  qktest::clearStandardPreferences();
}

TEST(QKPrivacyAgreementHelperDeathTest, RefusingEndsTheAppAtOnceWithStatusZero) {
  // The threadsafe style runs the test binary anew for the child instead of going on from a bare
  // fork, which matters once the process has other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(QKPrivacyAgreementHelper::refuse(), ::testing::ExitedWithCode(0), "");
}

// Records what the dialog reports, in order, as words that a test compares in one go. An extra or
// a missing call therefore fails as plainly as a wrong one.
class Answers : public QKPrivacyAgreementViewDelegate {
 public:
  void privacyAgreementViewDidDismissAfterAggreed(QKPrivacyAgreementView& view,
                                                  bool agreed) override {
    // The superview is read during the call: a dialog that answered before it was removed would
    // record "agreed still shown" and not "agreed".
    told.push_back(std::string(agreed ? "agreed" : "refused") +
                   (view.superview() ? " still shown" : ""));
  }
  void privacyAgreementViewDidCheckAgreementWithType(QKPrivacyAgreementView&, long kind) override {
    told.push_back(kind == QKPrivacyAgreementView::kServiceAgreement ? "service" : "privacy");
  }
  std::vector<std::string> told;
};

class QKPrivacyAgreementViewTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    languages_ = platform::NSLocale::preferredLanguages();
    platform::NSLocale::setPreferredLanguages({"en"});
    window_ = show(std::make_shared<platform::UIViewController>());
    // The dialog reaches its delegate through a weak pointer, so the fixture has to own the
    // recorder; with no owner the answers would be dropped silently.
    dialog_->setDelegate(answers_);
  }
  void TearDown() override {
    platform::NSLocale::setPreferredLanguages(languages_);
    qktest::UITest::TearDown();
  }

  // Where a finger lands on the first character of the range in the text.
  std::optional<platform::CGPoint> pointOf(platform::NSRange range) {
    auto& text = *dialog_->textView();
    const auto bounds = text.bounds();
    // Tries a grid of points 3 apart, row by row, and takes the first whose character lies in the
    // range, its end excluded: {0, 1} accepts index 0 alone. A range that no grid point meets
    // gives nothing, which the callers assert against.
    for (double y = 0; y < bounds.height(); y += 3) {
      for (double x = 0; x < bounds.width(); x += 3) {
        auto index = text.characterIndexAtPoint({x, y});
        if (index && *index >= range.location && *index < range.end()) return platform::CGPoint{x, y};
      }
    }
    return std::nullopt;
  }

  // Fires the first tap recognizer found on the text view at the point and passes on its result;
  // false when the text view has none.
  bool tapText(platform::CGPoint point) {
    for (const auto& recognizer : dialog_->textView()->gestureRecognizers()) {
      if (std::dynamic_pointer_cast<platform::UITapGestureRecognizer>(recognizer)) {
        return qktest::fireGesture(*recognizer, point);
      }
    }
    return false;
  }

  // The fade in of 0.5 s and the fade out of 0.3 s move on as a test advances this clock, so the
  // checks in the middle of a fade do not depend on real time.
  platform::ManualClock clock_;
  std::vector<std::string> languages_;
  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<QKPrivacyAgreementView> dialog_ = std::make_shared<QKPrivacyAgreementView>();
  std::shared_ptr<Answers> answers_ = std::make_shared<Answers>();
};

TEST_F(QKPrivacyAgreementViewTest, TheCardShowsTheTextWithItsTwoLinksAndBothButtons) {
  // Without a view the dialog falls back to the application's key window, here the one the fixture
  // showed.
  dialog_->showInView(nullptr);
  clock_.advanceSeconds(0.5);
  ASSERT_EQ(dialog_->superview(), window_) << "the key window takes it";
  EXPECT_EQ(dialog_->frame(), window_->bounds());
  EXPECT_DOUBLE_EQ(dialog_->maskView()->alpha(), 0.5);
  EXPECT_DOUBLE_EQ(dialog_->contentView()->alpha(), 1);
  const auto card = dialog_->contentView()->frame();
  EXPECT_EQ(card.size, (platform::CGSize{280, 302}));
  EXPECT_DOUBLE_EQ(card.midX(), window_->bounds().midX());
  EXPECT_EQ(dialog_->titleLabel()->text(), "Terms and Privacy Policy");
  EXPECT_EQ(dialog_->refuseButton()->titleForState(platform::UIControlStateNormal), "Do Not Use");
  EXPECT_EQ(dialog_->agreeButton()->titleForState(platform::UIControlStateNormal), "Agree");
  const auto refuse = dialog_->refuseButton()->frame(), agree = dialog_->agreeButton()->frame();
  // The gap is one device pixel. At scale 2 each button is (280 - 0.5) / 2 = 139.75 wide, so the
  // left one ends at 139.75 and the right one begins at 140.25 and ends at 280.
  EXPECT_LT(refuse.maxX(), agree.minX()) << "a hairline between them";
  EXPECT_DOUBLE_EQ(refuse.width(), agree.width());
  EXPECT_DOUBLE_EQ(agree.maxY(), 302);
  EXPECT_GT(refuse.minY(), 252);

  // Both link names are drawn in the link colour and tap.
  auto ranges = dialog_->textView()->tapRanges();
  ASSERT_EQ(ranges.size(), 2u);
  auto text = dialog_->textView()->attributedText();
  EXPECT_EQ(text->substring(ranges[0]), "Service Agreement");
  EXPECT_EQ(text->substring(ranges[1]), "Privacy Policy");
  EXPECT_EQ(text->attributesAtIndex(ranges[1].location).foregroundColor,
            qk_colorWithRGB(0x0A64FA));
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/privacy-agreement.png", 2),
            std::nullopt);
}

TEST_F(QKPrivacyAgreementViewTest, ALinkNameOpensItsPageAndTheDialogStays) {
  dialog_->showInView(window_);
  clock_.advanceSeconds(0.5);
  auto ranges = dialog_->textView()->tapRanges();
  ASSERT_EQ(ranges.size(), 2u);
  // The ranges come in the order in which the view adds its links, service before privacy, and the
  // expected answers below rely on that.
  for (size_t i : {0u, 1u}) {
    auto point = pointOf(ranges[i]);
    ASSERT_TRUE(point) << i;
    ASSERT_TRUE(tapText(*point));
  }
  // Text outside the links takes no tap.
  auto plain = pointOf({0, 1});
  ASSERT_TRUE(plain);
  tapText(*plain);
  // One second is longer than the 0.3 s fade, so a dialog that a link had wrongly closed would be
  // gone by now. The exact list of two answers also shows that the plain text added none.
  clock_.advanceSeconds(1);
  EXPECT_EQ(answers_->told, (std::vector<std::string>{"service", "privacy"}));
  EXPECT_EQ(dialog_->superview(), window_);
}

TEST_F(QKPrivacyAgreementViewTest, EachButtonAnswersOnceAfterTheDialogHasGone) {
  struct Case {
    bool agree;
    const char* told;
  } cases[] = {{true, "agreed"}, {false, "refused"}};
  // Both cases use the same dialog, so the second also proves that it can be shown again:
  // showInView has to clear the flag that the first answer set, or the second button would stay
  // silent.
  for (const auto& c : cases) {
    answers_->told.clear();
    dialog_->showInView(window_);
    clock_.advanceSeconds(0.5);
    auto button = c.agree ? dialog_->agreeButton() : dialog_->refuseButton();
    ASSERT_TRUE(qktest::tap(button));
    qktest::tap(button);  // a second tap while it fades
    // 0.2 s is inside the 0.3 s fade and 0.4 s is past it, so the answer has to arrive between the
    // two checks, and once despite the double tap.
    clock_.advanceSeconds(0.2);
    EXPECT_TRUE(answers_->told.empty()) << "still fading";
    clock_.advanceSeconds(0.2);
    EXPECT_EQ(answers_->told, (std::vector<std::string>{c.told}));
    EXPECT_EQ(dialog_->superview(), nullptr);
  }
}

TEST_F(QKPrivacyAgreementViewTest, GivenTextsReplaceTheDefaultsAndNoneKeepsThem) {
  dialog_->setTitle("Terms");
  // No title leaves the last given one in place; it does not bring the default back.
  dialog_->setTitle(std::nullopt);
  EXPECT_EQ(dialog_->titleLabel()->text(), "Terms");
  dialog_->setCancelContent("Later");
  EXPECT_EQ(dialog_->refuseButton()->titleForState(platform::UIControlStateNormal), "Later");
  // A text without the link names shows whole and has nothing to tap.
  dialog_->setContent("Please read our terms before you go on.");
  EXPECT_EQ(dialog_->textView()->text(), "Please read our terms before you go on.");
  EXPECT_TRUE(dialog_->textView()->tapRanges().empty());
  // "Only the " is 9 characters long, hence the location 9. The service link name does not occur
  // and the repeated name is not marked again, which leaves one range.
  dialog_->setContent("Only the Privacy Policy here, and the Privacy Policy again.");
  auto ranges = dialog_->textView()->tapRanges();
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_EQ(ranges[0].location, 9u) << "the first occurrence";
}

class QKProtocolPolicyControllerTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    languages_ = platform::NSLocale::preferredLanguages();
    platform::NSLocale::setPreferredLanguages({"en"});
    qktest::useAppSources<qktest::SourceOwner::facade>();
    // From here on a request to the mediator for the web page protocol is answered with the
    // double, so no real web page is loaded.
    QKMediator::sharedInstance().registerServiceWithProtocol(
        platform::Runtime::protocolNamed(QKProtocolPolicyController::kWebViewControllerProtocol),
        platform::Runtime::classNamed("QKWebPageDouble"));
    // The policy screen is the root of the stack, so finding it on top again means that no page
    // was pushed.
    navigation_ = std::make_shared<platform::UINavigationController>(screen_);
    window_ = show(navigation_);
    appDelegate_->setWindow(window_);  // where the navigator pushes
    platform::UIApplication::sharedApplication().setDelegate(appDelegate_);
    qktest::pumpUntilIdle();
    window_->layoutIfNeeded();
  }
  void TearDown() override {
    // The network object is shared by the whole process; an address left in it would reach the
    // tests that follow.
    QKNetWork::shardstance()->setHostUrl(std::nullopt);
    platform::NSLocale::setPreferredLanguages(languages_);
    qktest::UITest::TearDown();
  }

  std::vector<std::string> languages_;
  std::shared_ptr<QKMAppDelegate> appDelegate_ = std::make_shared<QKMAppDelegate>();
  std::shared_ptr<QKProtocolPolicyController> screen_ =
      std::make_shared<QKProtocolPolicyController>(qktest::processUser());
  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<platform::UIWindow> window_;
};

TEST_F(QKProtocolPolicyControllerTest, EachRowOpensItsPageOnTheSessionsServer) {
  EXPECT_EQ(screen_->title(), "Agreement and policy");
  EXPECT_EQ(screen_->tableView()->frame(), screen_->view()->bounds());
  EXPECT_EQ(screen_->privacyAgreemenCell()->title(), "Privacy Policy");
  EXPECT_EQ(screen_->userAgreemenCell()->title(), "Vantor Corvu Service Agreement");
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/agreement-policy.png", 2),
            std::nullopt);

  // The pages are built from this address: row 0 leads to its privacy.html and row 1 to its
  // agreement.html.
  QKNetWork::shardstance()->setHostUrl("https://files.example.com");
  struct Case {
    long row;
    const char* page;
  } cases[] = {{0, "https://files.example.com/privacy.html"},
               {1, "https://files.example.com/agreement.html"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(qktest::tapRow(*screen_->tableView(), platform::NSIndexPath::indexPathForRow(c.row, 0)));
    qktest::pumpUntilIdle();
    auto page = std::dynamic_pointer_cast<QKWebPageDouble>(navigation_->topViewController());
    ASSERT_NE(page, nullptr) << c.row;
    EXPECT_EQ(page->requestedURL, c.page);
    EXPECT_EQ(page->requestedNavBarStyle, 0);
    EXPECT_TRUE(page->shareUserCookies);
    EXPECT_FALSE(screen_->tableView()->indexPathForSelectedRow()) << "the row is deselected";
    // Going back puts the list on top again, so that the next row starts from the same state and
    // its page is not mistaken for this one.
    navigation_->popViewControllerAnimated(false);
    qktest::pumpUntilIdle();
  }
}

TEST_F(QKProtocolPolicyControllerTest, NoServerAddressOpensNoPage) {
  QKNetWork::shardstance()->setHostUrl(std::nullopt);
  // Calls the row's action directly with a kind. With no server address there is nothing to build
  // a page's address from, and the stack has to stay as it was.
  screen_->userAgreement(QKPrivacyAgreementView::kPrivacyPolicy);
  qktest::pumpUntilIdle();
  EXPECT_EQ(navigation_->topViewController(), screen_);
}

}  // namespace
