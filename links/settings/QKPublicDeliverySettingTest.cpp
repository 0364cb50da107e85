/*
 * Checks the three link-settings screens at two levels. Plain tests feed the save check and the
 * watermark filter with values and need no window. The fixture tests present a screen in a window,
 * drive it by taps and typing, and compare what it shows with the link object and with the
 * requests the test server received. A finished link comes back through a block into told_, which
 * tests wait on and clear before the next save. Because the screens read process-wide state such
 * as the user's configuration and authentication, the fixture sets it before each test and
 * restores it afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account/manager/QKLoginUserManager.h"
#include "account/session/QKLoginUserState.h"
#include "app/config/server/QKServerConfig.h"
#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMAppDelegate.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "links/QKDeliveryService.h"
#include "links/model/QKDelivery.h"
#include "links/model/QKDeliverySecurity.h"
#include "links/model/QKDeliverySettings.h"
#include "links/settings/QKDeliverySettingTipsHeaderView.h"
#include "links/settings/QKDeliveryTextEditTableViewCell.h"
#include "links/settings/QKDeliveryWaterMarkSettingViewController.h"
#include "links/settings/QKPasswordTableViewCell.h"
#include "links/settings/QKPublicDeliverySettingControllers.h"
#include "links/settings/QKShareValidityDateView.h"
#include "platform/foundation/NSLocale.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UISwitch.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "storage/QKDBHelper.h"
#include "storage/QKDBShareInfo.h"
#include "testing/Edition.h"
#include "testing/Preferences.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "ui/guide/QKGuideTipView.h"
#include "ui/screens/QKHUDHelper.h"
#include "ui/widgets/QKCalendarDateRange.h"
#include "ui/widgets/QKDetailTableViewCell.h"
#include "ui/widgets/QKOptionsController.h"
#include "ui/widgets/QKOptionsItem.h"
#include "ui/widgets/QKOptionsTableViewCell.h"
#include "ui/widgets/QKSwitchTableViewCell.h"

namespace public_delivery_setting_test {

using Json = nlohmann::json;
using Base = QKBaseDeliverySettingController;

// Looks the text up at the time of the call, so an expectation follows whatever language is set
// just then. The Chinese test relies on this.
std::string settingKey(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

// The approval panel stands in for the approvals' own: it confirms with
// the reason the test gives as soon as it is shown.
class ApprovalPanelDouble : public platform::Object {
  QK_OBJECT(ApprovalPanelDouble)

 public:
  // The screen creates the panel itself from a class name, so a test never holds the instance.
  // Reason and count are therefore static and shared by all doubles; they outlive a test, and
  // SetUp sets the count back to zero.
  static std::string& reason() {
    static std::string text;
    return text;
  }
  static int& shown() {
    static int count = 0;
    return count;
  }
  // An empty list of approvers yields null instead of a panel with nobody to ask.
  static platform::ObjectPtr make(std::vector<std::shared_ptr<QKDeliveryApprover>> approvers) {
    if (approvers.empty()) return nullptr;
    return std::make_shared<ApprovalPanelDouble>();
  }
  void setConfirmBlock(std::function<void(std::string)> block) { confirm_ = std::move(block); }
  // Confirms synchronously, before show() returns. The block has to be set first: without one the
  // panel is counted as shown but confirms nothing.
  void show() {
    ++shown();
    if (confirm_) confirm_(reason());
  }

 private:
  std::function<void(std::string)> confirm_;
};

// Registers the double with the runtime under its class name, which a test then puts into
// Base::approvalPanelClassName(). The selectors are matched as text when called, so their spelling
// has to stay exactly as the caller uses it; the compiler cannot notice a difference.
QK_CLASS(ApprovalPanelDouble, platform::Object)
    .classMethod("approalViewWithApprovers:", &ApprovalPanelDouble::make)
    .method("setConfirmBlock:", &ApprovalPanelDouble::setConfirmBlock)
    .method("show", &ApprovalPanelDouble::show);

// Each case starts from an input that passes and changes what it names. A result of nullopt means
// the link may be saved; any string, even an empty one, means it is refused.
TEST(QKPublicDeliverySaveChecksTest, TheFirstFailingCheckNamesItself) {
  // Taken once, so that the input's today and every end date computed below reckon from the same
  // moment, even if the test runs across midnight.
  const platform::NSDate today = std::chrono::system_clock::now();
  // Gives the last second of the day that many days on, the form in which the screen stores an end
  // date.
  const auto inDays = [&](int64_t days) { return qk_lastSecendDateOfDay(qk_dateByAddingDays(today, days)); };
  Base::SaveInput good;
  good.name = std::string("Plan");
  good.mode = std::string("rp");
  good.hasExpiration = true;
  good.expiration = inDays(5);
  good.today = today;
  good.codeSwitchOn = true;
  good.codeText = "abcd";
  struct Case {
    const char* name;
    std::function<void(Base::SaveInput&)> change;
    std::optional<std::string> message;
  } cases[] = {
      {"all good", [](Base::SaveInput&) {}, std::nullopt},
      {"no name", [](Base::SaveInput& in) { in.name = std::string("(null)"); }, settingKey("Please input title")},
      {"a name of 32", [](Base::SaveInput& in) { in.name = std::string(32, 'a'); }, std::nullopt},
      {"a name of 33", [](Base::SaveInput& in) { in.name = std::string(33, 'a'); },
       QKUnity::stringWithObjectFormat(settingKey("Length of title can not be longer than %@"), "32")},
      {"32 Chinese characters", [](Base::SaveInput& in) {
         // 32 characters of three bytes each make 96 bytes in UTF-8, yet the name passes: the
         // limit of 32 counts characters, not bytes.
         in.name = std::string();
         for (int i = 0; i < 32; ++i) *in.name += "链";
       }, std::nullopt},
      {"no right", [](Base::SaveInput& in) { in.mode = std::string(); },
       settingKey("Please select at least one permission.")},
      {"no end", [](Base::SaveInput& in) { in.hasExpiration = false; }, settingKey("You have not set expiring date")},
      {"30 days of at most 30", [&](Base::SaveInput& in) {
         // The limit includes its last day. At ten in the morning, the end of the 30th day is 30
         // days and nearly 14 hours away, so a check by elapsed time against 30 times 24 hours
         // would refuse this date.
         in.maxValidDays = 30;
         in.maxValidText = std::string("30 days at most");
         in.expiration = inDays(30);
       }, std::nullopt},
      {"31 days of at most 30", [&](Base::SaveInput& in) {
         // One day further is refused, and the message is the text that came with the maximum, not
         // one of the screen's own.
         in.maxValidDays = 30;
         in.maxValidText = std::string("30 days at most");
         in.expiration = inDays(31);
       }, std::string("30 days at most")},
      {"beyond the maximum without its text", [&](Base::SaveInput& in) {
         // With no text given the check still refuses, with an empty string. A caller that tested
         // the message for emptiness rather than for presence would let this link through.
         in.maxValidDays = 1;
         in.expiration = inDays(3);
       }, std::string()},
      {"a pasted code of 21", [](Base::SaveInput& in) { in.codeText = std::string(21, 'a'); },
       QKUnity::stringWithObjectFormat(
           settingKey("Can only input up to %@ characters, limited to letters, numbers, symbols"), "20")},
      {"a code of 20", [](Base::SaveInput& in) { in.codeText = std::string(20, 'a'); }, std::nullopt},
      {"a code with a space", [](Base::SaveInput& in) { in.codeText = "ab cd"; },
       settingKey("Passwords can only contain letters or numbers")},
      {"create, code off, none needed", [](Base::SaveInput& in) { in.codeSwitchOn = false; }, std::nullopt},
      {"create, code off, needed, the link has one", [](Base::SaveInput& in) {
         // The switch is off although a code is needed, but the link already carries one, and
         // while creating that is enough.
         in.codeSwitchOn = false;
         in.needPassword = true;
         in.linkHasPassword = true;
         in.linkPassword = std::string("k4tz");
       }, std::nullopt},
      {"create, code off, needed, none", [](Base::SaveInput& in) {
         // The same input without a code on the link: now nothing meets the need.
         in.codeSwitchOn = false;
         in.needPassword = true;
       }, settingKey("password cannot be empty")},
      {"edit, code off, the rule needs one", [](Base::SaveInput& in) {
         // While editing under a rule that needs a code, the one already on the link does not
         // count. The switch is off, so the save is refused despite k4tz.
         in.codeSwitchOn = false;
         in.editing = true;
         in.ruleNeedsPassword = true;
         in.linkHasPassword = true;
         in.linkPassword = std::string("k4tz");
       }, settingKey("password cannot be empty")},
      {"edit, code off, none needed", [](Base::SaveInput& in) {
         // Without a rule, an edit may leave the link with no code at all.
         in.codeSwitchOn = false;
         in.editing = true;
       }, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, so that one case's change cannot reach the next.
    Base::SaveInput input = good;
    c.change(input);
    EXPECT_EQ(Base::saveCheckMessage(input), c.message);
  }
}

// Matching single bytes would refuse harmless text: 部 is E9 83 A8 in UTF-8, and its last byte is
// also the last byte of the forbidden ¨, C2 A8. The second line below would then fail.
TEST(QKPublicDeliverySaveChecksTest, WatermarkCharactersCompareAsCodePoints) {
  EXPECT_TRUE(QKSafetyDeliverySettingController::isAllowedWatermark("Inside"));
  EXPECT_TRUE(QKSafetyDeliverySettingController::isAllowedWatermark("内部资料"));
  for (const char* bad : {"a#b", "《a》", "€", "a_b", "（", "——"}) {
    EXPECT_FALSE(QKSafetyDeliverySettingController::isAllowedWatermark(bad)) << bad;
  }
  // The list holds 51 characters, the last a space.
  EXPECT_EQ(qk_utf8ToUTF16(QKSafetyDeliverySettingController::kWatermarkForbiddenCharacters).size(), 51u);
}

class QKPublicDeliverySettingScreenTest : public qktest::FacadeWireTest {
 protected:
  // Set as a member, so the edition is in force before SetUp builds anything and until the fixture
  // is destroyed.
  qktest::EditionScope edition_{"VersionPublic"};

  void SetUp() override {
    FacadeWireTest::SetUp();
    // A new configuration for each test, so that no setting made for an earlier user affects the
    // screen.
    QKLoginUserManager::manager().setUserConfig(std::make_shared<QKServerConfig>());
    // Authenticated by default. Otherwise the staff-only switch would be forced on and the
    // real-name banner would appear in tests about other things; tests that need this set it to
    // false before presenting.
    QKLoginUserState::sharedInstance().accountAuthStatus = true;
    // Holds a plain controller, on top of which the tests present their screens modally.
    // Dismissing from here takes away whatever is shown.
    root_ = std::make_shared<platform::UINavigationController>(std::make_shared<platform::UIViewController>());
    window_ = std::make_shared<platform::UIWindow>();
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
    delegate_ = std::make_shared<QKMAppDelegate>();
    delegate_->setWindow(window_);
    platform::UIApplication::sharedApplication().setDelegate(delegate_);
    // Tests wait for lastToastMessage() to have a value. A toast left by an earlier test would end
    // that wait at once and with the wrong text.
    QKHUDHelper::resetToastRecordForTesting();
    ApprovalPanelDouble::shown() = 0;
  }

  // Dismisses first and then lets pending work finish while window, delegate and controllers still
  // exist, since late callbacks may touch them. The language is set back here as well, so it is
  // restored even when the Chinese test stops early.
  void TearDown() override {
    if (root_->presentedViewController()) root_->dismissViewControllerAnimated(false);
    qktest::pumpUntilIdle();
    platform::NSLocale::setPreferredLanguages({"en"});
    delegate_.reset();
    window_.reset();
    root_.reset();
    FacadeWireTest::TearDown();
  }

  // Built anew for each test, because saving writes the link's code into the file object. A shared
  // one would carry that code into the next test.
  static std::shared_ptr<QKFileListModel> settingFile() {
    auto file = std::make_shared<QKFileListModel>();
    file->fileName = std::string("plan.txt");
    file->filePath = std::string("/plan.txt");
    file->neid = std::string("n1");
    file->pathType = std::string("ent");
    file->access_mode = Json(0xFFF);
    return file;
  }

  // Opens a screen the way the app does: file, link and block are set before it is shown, so they
  // are there when its view loads. Without a link the screen creates one, with a link it edits
  // that one. It returns once the status has arrived and the name reads "Plan", for an edited link
  // too.
  template <class Screen>
  std::shared_ptr<Screen> present(const std::shared_ptr<QKDelivery>& delivery = nullptr) {
    auto screen = std::make_shared<Screen>(qktest::processUser());
    screen->setFileModel(file_);
    if (delivery) screen->setDelivery(delivery);
    screen->setDidDeliveryCreatedBlock([this](platform::ObjectPtr, platform::ObjectPtr link) {
      // The link arrives as a plain object. If it is not a QKDelivery the cast stores null, which
      // still ends a wait for told_ to fill; hence the tests check the entry itself before using
      // it.
      told_.push_back(std::dynamic_pointer_cast<QKDelivery>(link));
    });
    root_->presentViewController(std::make_shared<platform::UINavigationController>(screen), false);
    window_->layoutIfNeeded();
    loaded(*screen);
    // The default name (the file's with the time) runs past 32 characters.
    screen->nameField()->setText("");
    // Typed rather than assigned, so the name passes through the field's own editing. Giving up
    // the focus afterwards keeps the name field from being the one in edit when the test proper
    // begins.
    EXPECT_TRUE(qktest::typeText(*screen->nameField(), "Plan"));
    (void)screen->nameField()->resignFirstResponder();
    return screen;
  }

  // The screen has asked the server for the file's link status.
  void loaded(Base& screen) {
    // The rows depend on the answer, for example on whether there are approvers, so nothing may be
    // counted or tapped before it is in. The layout afterwards lets the table take over the new
    // rows.
    EXPECT_TRUE(qktest::pumpUntil([&] { return screen.deliveryStatus() != nullptr; }));
    qktest::pumpUntilIdle();
    window_->layoutIfNeeded();
  }
  // The screen on top of everything presented, out of its navigation.
  platform::UIViewController* topScreen() {
    // Follows the chain of presented controllers to its end, then steps into that navigation's
    // last controller. With nothing presented this is the plain controller inside root_. The
    // pointer does not own the screen.
    platform::UIViewController* top = root_.get();
    while (top->presentedViewController()) top = top->presentedViewController().get();
    if (auto* navigation = dynamic_cast<platform::UINavigationController*>(top)) {
      if (!navigation->viewControllers().empty()) return navigation->viewControllers().back().get();
    }
    return top;
  }
  template <class Screen>
  Screen* topAs() {
    // Null when some other kind of screen is on top, so an assertion on the result also proves
    // that a tap opened the right one.
    return dynamic_cast<Screen*>(topScreen());
  }
  static std::shared_ptr<QKOptionsTableViewCell> optionRow(QKOptionsController& options, long index) {
    return std::dynamic_pointer_cast<QKOptionsTableViewCell>(options.tableView()->cellForRowAtIndexPath({0, index}));
  }
  static std::shared_ptr<QKShareValidityDateView> shownPanel(platform::UIView& container) {
    // Looks only at the direct subviews. The panel is laid over the navigation's view, so callers
    // pass that view and not the screen's own.
    for (const auto& subview : container.subviews()) {
      if (auto panel = std::dynamic_pointer_cast<QKShareValidityDateView>(subview)) return panel;
    }
    return nullptr;
  }
  // The sections as the table shows them: rows per section.
  static std::vector<long> rowsPerSection(platform::UITableView& table) {
    // Asks the table and not the controller, so the comparison is with what the table works from.
    std::vector<long> rows;
    for (long s = 0; s < table.numberOfSections(); ++s) rows.push_back(table.numberOfRowsInSection(s));
    return rows;
  }

  size_t linkCount() {
    // The server's state may be something other than an object while no link has been made; that
    // counts as zero links.
    const Json all = server().state("links");
    return all.is_object() ? all.size() : 0;
  }

  void writeScreenPNG(const std::string& name) {
    window_->layoutIfNeeded();
    // Checks that the picture could be written, not what it looks like. The files go to the test's
    // temporary directory for viewing.
    EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/" + name + ".png", 2), std::nullopt);
  }

  std::shared_ptr<QKFileListModel> file_ = settingFile();
  // The links reported by finished screens, in order. Tests that save twice clear it in between,
  // or the second wait would end on the first link.
  std::vector<std::shared_ptr<QKDelivery>> told_;
  std::shared_ptr<platform::UINavigationController> root_;
  std::shared_ptr<platform::UIWindow> window_;
  // The user's configuration, the account's authentication and the links'
  // validity the tests set, put back after them.
  qktest::ScopedOverride<std::shared_ptr<QKServerConfig>> config_ = qktest::userConfigKept();
  // Member initializers run in the fixture's constructor, ahead of SetUp, so the values kept are
  // those from before SetUp changed them. Members are destroyed after TearDown, so the restoring
  // comes last.
  qktest::ScopedOverride<bool> auth_ = qktest::accountAuthStatusKept();
  // The setting is reached through functions instead of a variable, so the override takes a reader
  // and a writer.
  qktest::ScopedOverride<long> days_{[] { return QKSettingsStore::shared().deliveryValidDays(); },
                                     [](long days) { QKSettingsStore::shared().setDeliveryValidDays(days); }};
  qktest::ScopedOverride<std::shared_ptr<platform::UIApplicationDelegate>> savedDelegate_ =
      qktest::applicationDelegateKept();
  std::shared_ptr<QKMAppDelegate> delegate_;
};

// Once the screen has appeared, the guide points at the name row, once per
// kind of screen and never again.
TEST_P(QKPublicDeliverySettingScreenTest, TheGuidePointsAtTheNameRowOnce) {
  // Whether the guide was shown is remembered between screens. Clearing the preferences makes the
  // first presentation below count as the first ever.
  qktest::clearStandardPreferences();
  auto tipsOnScreen = [&] {
    std::vector<std::shared_ptr<QKGuideTipView>> found;
    // A lambda cannot call itself by name, so the walk goes through a std::function captured by
    // reference. It searches the whole view tree at every depth, since the tip's place in it is
    // not fixed.
    std::function<void(platform::UIView&)> walk = [&](platform::UIView& view) {
      for (const auto& sub : view.subviews()) {
        if (auto tip = std::dynamic_pointer_cast<QKGuideTipView>(sub)) found.push_back(tip);
        walk(*sub);
      }
    };
    // The guide shows its tips in the application's first window.
    for (const auto& window : platform::UIApplication::sharedApplication().windows()) walk(*window);
    return found;
  };
  auto screen = present<QKNormalDeliverySettingController>();
  // The tip comes after the screen has appeared, so it is waited for rather than expected at once.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !tipsOnScreen().empty(); }));
  auto tip = tipsOnScreen().front();
  EXPECT_EQ(tip->text(), QKUnity::getLocalizedString("Come and get a link name that is easy to distinguish and find"));
  EXPECT_EQ(tip->targetView(), std::static_pointer_cast<platform::UIView>(screen->deliveryNameCell()));
  EXPECT_LE(tip->config().maxWidth(), 300);
  EXPECT_EQ(platform::writeViewPNG(*tip->window(), ::testing::TempDir() + "/link-settings-guide.png", 2), std::nullopt);
  // The first tip must be gone before the second presentation, or the final search would find it
  // and seem to show the guide twice.
  tip->dismissWithAnimated(false);
  qktest::pumpUntilIdle();
  EXPECT_TRUE(tipsOnScreen().empty());
  root_->dismissViewControllerAnimated(false);
  qktest::pumpUntilIdle();

  present<QKNormalDeliverySettingController>();
  // Gives a second guide every chance to appear; checking at once would pass even if one were on
  // its way.
  qktest::pumpUntilIdle();
  EXPECT_TRUE(tipsOnScreen().empty()) << "the guide is shown once";
}

TEST_P(QKPublicDeliverySettingScreenTest, AFiveDayLinkIsCreatedAndRemembersFive) {
  // Set before presenting, because the new link takes its validity from the remembered number of
  // days.
  QKSettingsStore::shared().setDeliveryValidDays(5);
  auto screen = present<QKNormalDeliverySettingController>();
  EXPECT_EQ(screen->title(), settingKey("create") + " " + settingKey("Normal link"));
  EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), screen->createBarButtonItem());
  writeScreenPNG("links-public-normal-en");
  // Overwrites the remembered value after the screen has read it. The 5 found at the end can then
  // come only from the save, which worked it out from the link's end date.
  QKSettingsStore::shared().setDeliveryValidDays(-1);
  ASSERT_TRUE(qktest::tap(screen->createButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !told_.empty(); })) << QKHUDHelper::lastToastMessage().value_or("(no toast)") << " links " << linkCount();
  EXPECT_EQ(linkCount(), 1u);
  ASSERT_TRUE(told_.front());
  // Saving also marks the file with the new link's code, on the same object the test handed in.
  EXPECT_EQ(file_->delivery_code, told_.front()->code);
  EXPECT_EQ(QKSettingsStore::shared().deliveryValidDays(), 5);
}

TEST_P(QKPublicDeliverySettingScreenTest, TheCodeHintFollowsTheTypedLengthAndAnEditUpdatesByCode) {
  auto screen = present<QKNormalDeliverySettingController>();
  auto table = screen->tableView();
  // Section by section: the name, the three code and validity rows, the two options and the four
  // rights.
  ASSERT_EQ(rowsPerSection(*table), (std::vector<long>{1, 3, 2, 4}));
  EXPECT_EQ(screen->codeHintText(), settingKey(Base::kCodeHintKey));
  auto field = screen->codeField();
  // Assigning the text sets up two characters, and the typed "c" makes three, one short of the
  // minimum: a warning and a disabled button. The "9" typed further down makes "abc9", four
  // characters, and both clear.
  field->setText("ab");
  ASSERT_TRUE(qktest::typeText(*field, "c"));
  EXPECT_EQ(screen->codeHintText(), settingKey(Base::kCodeShortKey));
  EXPECT_TRUE(screen->codeHintIsWarning());
  EXPECT_FALSE(screen->createButton()->isEnabled());
  // The hint under the code rows shows what the screen says, in red.
  auto footer = table->footerViewForSection(1);
  ASSERT_TRUE(footer && !footer->subviews().empty());
  auto hint = std::dynamic_pointer_cast<platform::UILabel>(footer->subviews().front());
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->text(), settingKey(Base::kCodeShortKey));
  writeScreenPNG("links-public-normal-code-hint-en");
  ASSERT_TRUE(qktest::typeText(*field, "9"));
  EXPECT_EQ(screen->codeHintText(), settingKey(Base::kCodeHintKey));
  EXPECT_FALSE(screen->codeHintIsWarning());
  EXPECT_TRUE(screen->createButton()->isEnabled());
  // Deleting down to nothing, and once more in the empty field: the
  // button stays off.
  for (int i = 0; i < 5; ++i) (void)field->deleteBackward();
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(screen->codeHintText(), settingKey(Base::kCodeEmptyKey));
  EXPECT_FALSE(screen->createButton()->isEnabled());
  // The clear button: "Please enter the password", the button off.
  ASSERT_TRUE(qktest::typeText(*field, "x"));
  ASSERT_TRUE(field->clearText());
  EXPECT_EQ(screen->codeHintText(), settingKey(Base::kCodeEmptyKey));
  EXPECT_FALSE(screen->createButton()->isEnabled());
  // Typed key by key, so the code passes through each of the lengths 1 to 4 and the button must
  // come on at the last.
  for (const char* key : {"a", "b", "c", "9"}) ASSERT_TRUE(qktest::typeText(*field, key));
  EXPECT_TRUE(screen->createButton()->isEnabled());
  ASSERT_TRUE(qktest::tap(screen->createButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !told_.empty(); }));
  auto created = told_.front();
  ASSERT_TRUE(created && created->code);
  EXPECT_EQ(created->password, "abc9");
  qktest::pumpUntilIdle();

  // From the list: "Set up", a new name, saved by its code.
  told_.clear();
  // The link just created is passed in, which turns the screen from creating to editing. present()
  // names it "Plan" again, so the new name is set after it.
  auto edit = present<QKNormalDeliverySettingController>(created);
  EXPECT_EQ(edit->title(), settingKey("Set up") + " " + settingKey("Normal link"));
  edit->nameField()->setText("Renamed");
  ASSERT_TRUE(qktest::tap(edit->createButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !told_.empty(); }));
  // Still one link on the server: the edit changed the existing one and did not add a second.
  EXPECT_EQ(linkCount(), 1u);
  const auto updates = server().requestsTo("/v2/delivery/update");
  ASSERT_EQ(updates.size(), 1u);
  // The request has to carry the code, since that is what tells the server which link to change.
  EXPECT_NE(updates.front().body.find(*created->code), std::string::npos);
}

// Shows how the counts combine. The options section loses a row for a folder and another under
// approval, 2, 1, 1 and 0. Switching the code off takes a row from the security section, 3 to 2.
// The name and the rights never vary.
TEST_P(QKPublicDeliverySettingScreenTest, NormalSectionsFollowTheFileTheApprovalAndTheCodeSwitch) {
  struct Case {
    const char* name;
    bool folder;
    bool approval;
    bool codeOn;
    std::vector<long> rows;
  } cases[] = {
      {"a file", false, false, true, {1, 3, 2, 4}},
      {"a folder", true, false, true, {1, 3, 1, 4}},
      {"a file under approval", false, true, true, {1, 3, 1, 4}},
      {"a folder under approval", true, true, true, {1, 3, 0, 4}},
      {"the code off", false, false, false, {1, 2, 2, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    file_->isDir = c.folder;
    // Set before presenting, because the screen learns of the approvers while it loads. The empty
    // array also undoes the approval of an earlier case.
    server().setState("delivery_approvers",
                      c.approval ? Json::array({{{"name", "Boss"}, {"user_id", "7"}}}) : Json::array());
    auto screen = present<QKNormalDeliverySettingController>();
    ASSERT_TRUE(screen->deliveryStatus());
    // The code switch starts on, so a tap is needed only in the case that wants it off.
    if (!c.codeOn) ASSERT_TRUE(qktest::tapSwitch(screen->codeSwitch()));
    auto table = screen->tableView();
    EXPECT_EQ(rowsPerSection(*table), c.rows);
    // Headers 38 except the options section; only the code rows have a footer, 45 high.
    EXPECT_EQ(screen->tableViewHeightForHeaderInSection(*table, 0), 38);
    EXPECT_EQ(screen->tableViewHeightForHeaderInSection(*table, 2), 0);
    EXPECT_EQ(screen->tableViewHeightForFooterInSection(*table, 1), 45);
    EXPECT_EQ(screen->tableViewHeightForFooterInSection(*table, 3), 0);
    EXPECT_EQ(screen->codeHintText().empty(), false);
    // The banner is present exactly under approval, because the account is authenticated here;
    // otherwise the real-name banner would take its place.
    EXPECT_EQ(table->tableHeaderView() == screen->tipsHeaderView(), c.approval);
    if (c.approval) {
      EXPECT_EQ(screen->tipsHeaderView()->messageLabel()->text(), settingKey("This link will be valid after approvement"));
    }
    if (!c.folder && !c.approval) {
      // The second option row is the higher one. It exists only for a file without approval, so
      // the height can be asked for only then.
      EXPECT_EQ(screen->tableViewHeightForRowAtIndexPath(*table, {2, 1}), 60);
    }
    if (c.approval && !c.folder) writeScreenPNG("links-public-normal-approval-en");
    // The next case presents from the same root, so this screen has to be gone first.
    root_->dismissViewControllerAnimated(false);
    qktest::pumpUntilIdle();
  }
  file_->isDir = false;
}

// Presents by hand instead of through present(), because the rule must be set before the screen is
// shown. A maximum of 7 days limits the panel, while -1 stands for no limit on downloads.
TEST_P(QKPublicDeliverySettingScreenTest, TheValidityPanelKeepsTheRuleAndRemembersThePickedDay) {
  auto rule = std::make_shared<QKDeliveryRule>();
  rule->maxValidDays = 7;
  rule->maxDownloadTimes = -1;
  auto screen = std::make_shared<QKNormalDeliverySettingController>(qktest::processUser());
  screen->setFileModel(file_);
  screen->setDeliveryRule(rule);
  auto navigation = std::make_shared<platform::UINavigationController>(screen);
  root_->presentViewController(navigation, false);
  window_->layoutIfNeeded();
  loaded(*screen);
  // The picked day is stored in the local database at once, so the tables have to exist before the
  // confirmation below.
  QKDBHelper::sharedDBHelper()->createAllTables();
  ASSERT_TRUE(qktest::tapRow(*screen->tableView(), {1, 0}));
  auto panel = shownPanel(*navigation->view());
  ASSERT_TRUE(panel);
  // The seventh day counts in full: opened on the 10th, the panel reaches to the last second of
  // the 17th.
  EXPECT_EQ(panel->maxDate(), qk_lastSecendDateOfDay(qk_dateByAddingDays(screen->today(), 7)));
  qktest::pumpUntilIdle();
  writeScreenPNG("links-public-validity-panel-en");
  // A day three days on, confirmed.
  const platform::NSDate picked = qk_dateByAddingDays(screen->today(), 3);
  // Calls the calendar's callback directly instead of tapping a day, then confirms with the real
  // button. The panel's removal marks the end of the choice.
  panel->calendarDidSelectedDateWithRange(*panel->datePicker(), QKCalendarDateRange::rangeWithOneDate(picked));
  ASSERT_TRUE(qktest::tap(*panel->determineBtn()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return panel->superview() == nullptr; }));
  ASSERT_TRUE(screen->delivery()->expiration);
  EXPECT_TRUE(screen->delivery()->hasExpiration);
  // The calendar gives a moment three days on, but the link gets the last second of that day and
  // so stays valid throughout it.
  EXPECT_EQ(*screen->delivery()->expiration, qk_lastSecendDateOfDay(picked));
  EXPECT_EQ(screen->expiryTimeTableViewCell()->content(),
            qk_intervalDisplayStringWithOtherDate(screen->today(), *screen->delivery()->expiration));
  // Remembered at once, before any save.
  auto stored = QKDBShareInfo::settings(*QKDBHelper::sharedDBHelper(),
                                        QKSettingsStore::shared().loginUserId().value_or(""),
                                        file_->fileName.value_or(""));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->validDate, qk_stringWithISOFormat(*screen->delivery()->expiration));
  EXPECT_EQ(stored->password, screen->delivery()->password);

  // Without a rule the panel reaches to the end of the tenth year.
  EXPECT_EQ(Base::latestValidityDate(screen->today(), nullptr),
            qk_lastDayOfYear(qk_dateByAddingYears(screen->today(), 10)));
  rule->maxValidDays = -1;
  EXPECT_EQ(Base::latestValidityDate(screen->today(), rule), qk_lastDayOfYear(qk_dateByAddingYears(screen->today(), 10)));
}

TEST_P(QKPublicDeliverySettingScreenTest, TheDownloadLimitIsPickedFromItsOptions) {
  auto screen = present<QKNormalDeliverySettingController>();
  // Zero shows as "No limit" in the row, but it is not the value that stands for it, which is -1.
  // The options screen therefore opens with the number item chosen and 0 in it.
  screen->delivery()->downloadTimesRemaining = 0;
  screen->reloadView();
  EXPECT_EQ(screen->downloadTimesTableViewCell()->content(), settingKey("No limit"));
  ASSERT_TRUE(qktest::tapRow(*screen->tableView(), {2, 0}));
  qktest::pumpUntilIdle();
  auto* options = topAs<QKOptionsController>();
  ASSERT_TRUE(options);
  EXPECT_EQ(options->displayTitle(), settingKey("Set downloading times"));
  // 0 is not -1: the number item holds it, chosen.
  EXPECT_EQ(options->itemGroup()->indexOfSelectedItem(), 1u);
  EXPECT_EQ(options->itemGroup()->itemAtIndex(1)->value(), "0");
  writeScreenPNG("links-public-download-options-en");
  // The item holds text; confirming turns "5" into the number 5 on the link.
  options->itemGroup()->itemAtIndex(1)->setValue(std::string("5"));
  options->confirmButtonTaped();
  ASSERT_TRUE(qktest::pumpUntil([&] { return topScreen() == screen.get(); }));
  EXPECT_EQ(screen->delivery()->downloadTimesRemaining, 5);
  EXPECT_EQ(screen->downloadTimesTableViewCell()->content(), "5");

  ASSERT_TRUE(qktest::tapRow(*screen->tableView(), {2, 0}));
  qktest::pumpUntilIdle();
  options = topAs<QKOptionsController>();
  ASSERT_TRUE(options);
  // The first option is "No limit", and choosing it writes -1, replacing the 5 set before.
  ASSERT_TRUE(qktest::tap(optionRow(*options, 0)->checkBox()));
  options->confirmButtonTaped();
  ASSERT_TRUE(qktest::pumpUntil([&] { return topScreen() == screen.get(); }));
  EXPECT_EQ(screen->delivery()->downloadTimesRemaining, -1);
  EXPECT_EQ(screen->downloadTimesTableViewCell()->content(), settingKey("No limit"));
}

// Uses a folder, since upload is a right that can be enabled here, and an approver, since the
// exclusion applies under approval.
TEST_P(QKPublicDeliverySettingScreenTest, UnderApprovalUploadExcludesDownloadAndPreview) {
  file_->isDir = true;
  server().setState("delivery_approvers", Json::array({{{"name", "Boss"}, {"user_id", "7"}}}));
  auto screen = present<QKNormalDeliverySettingController>();
  ASSERT_TRUE(screen->uploadTableViewCell()->switchCtrol()->isEnabled());
  // Brings the switches to a known start, upload off and download on, so that the next tap surely
  // turns upload on and has something to switch off.
  if (screen->uploadTableViewCell()->isSwitchOn()) ASSERT_TRUE(qktest::tapSwitch(screen->uploadTableViewCell()->switchCtrol()));
  if (!screen->downloadSwitch()->isOn()) ASSERT_TRUE(qktest::tapSwitch(screen->downloadSwitch()));
  ASSERT_TRUE(qktest::tapSwitch(screen->uploadTableViewCell()->switchCtrol()));
  EXPECT_FALSE(screen->downloadSwitch()->isOn());
  EXPECT_FALSE(screen->previewSwitch()->isOn());
  // The switches and the link's mode are checked separately: the mode is what gets sent, so a
  // switch that moved without it would be misleading.
  EXPECT_FALSE(screen->delivery()->containsMode(QKDelivery::kDownloadMode));
  EXPECT_TRUE(screen->delivery()->containsMode(QKDelivery::kUploadMode));
  // The exclusion works the other way as well: turning download on removes upload from both the
  // switch and the mode.
  ASSERT_TRUE(qktest::tapSwitch(screen->downloadSwitch()));
  EXPECT_FALSE(screen->uploadTableViewCell()->isSwitchOn());
  EXPECT_FALSE(screen->delivery()->containsMode(QKDelivery::kUploadMode));
  EXPECT_TRUE(screen->delivery()->hasMirrorVersion());
  file_->isDir = false;
}

TEST_P(QKPublicDeliverySettingScreenTest, CancelTellsTheOpenerOnlyOfALinkOnTheServer) {
  // An earlier code on the file. Cancelling must leave it untouched, which tells it apart from a
  // save that would replace it.
  file_->delivery_code = std::string("old");
  auto screen = present<QKNormalDeliverySettingController>();
  ASSERT_TRUE(qktest::tap(screen->cancelButton()));
  // Waits until the screen is gone, so a report to the opener during the dismissal would already
  // be in told_ when it is checked.
  qktest::pumpUntil([&] { return !root_->presentedViewController(); });
  EXPECT_TRUE(told_.empty());
  EXPECT_EQ(file_->delivery_code, "old");
  EXPECT_EQ(linkCount(), 0u);
}

TEST_P(QKPublicDeliverySettingScreenTest, UnderApprovalThePanelsReasonIsSent) {
  server().setState("delivery_approvers", Json::array({{{"name", "Boss"}, {"user_id", "7"}}}));
  auto screen = present<QKNormalDeliverySettingController>();
  // Without the approvals' panel the app says so and saves nothing.
  const std::string saved = Base::approvalPanelClassName();
  // No class is registered under this name, so looking it up yields nothing and the save has to
  // stop with a message.
  Base::approvalPanelClassName() = "NoApprovalPanelInThisBuild";
  ASSERT_TRUE(qktest::tap(screen->createButton()));
  ASSERT_TRUE(qktest::pumpUntil([] { return QKHUDHelper::lastToastMessage().has_value(); }));
  EXPECT_EQ(*QKHUDHelper::lastToastMessage(), settingKey("This feature is not available yet"));
  EXPECT_EQ(linkCount(), 0u);

  Base::approvalPanelClassName() = "ApprovalPanelDouble";
  ApprovalPanelDouble::reason() = "for the audit";
  // The same screen is used again: the refused attempt must leave it able to save. The double
  // confirms at once, so the request follows without another tap.
  ASSERT_TRUE(qktest::tap(screen->createButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !told_.empty(); }));
  // One and not two: the first attempt found no panel to show, and SetUp had set the count to
  // zero.
  EXPECT_EQ(ApprovalPanelDouble::shown(), 1);
  const auto creates = server().requestsTo("/v2/delivery/create_ex");
  ASSERT_EQ(creates.size(), 1u);
  // The reason travels form-encoded, with %20 for each space, so "for the audit" is searched for
  // in that shape.
  EXPECT_NE(creates.front().body.find("applicant_reas=for%20the%20audit"), std::string::npos) << creates.front().body;
  EXPECT_NE(creates.front().body.find("request_approval=true"), std::string::npos) << creates.front().body;
  Base::approvalPanelClassName() = saved;
}

TEST_P(QKPublicDeliverySettingScreenTest, NoApproverSaysSo) {
  auto screen = present<QKNormalDeliverySettingController>();
  // Calls this step directly with an empty list, without going through the create button. It must
  // answer with a message rather than an empty panel.
  screen->_showApprovalMenuWithApprovers(std::vector<std::shared_ptr<QKDeliveryApprover>>());
  ASSERT_TRUE(QKHUDHelper::lastToastMessage());
  EXPECT_EQ(*QKHUDHelper::lastToastMessage(), settingKey(Base::kNoApproverKey));
}

TEST_P(QKPublicDeliverySettingScreenTest, TheForcedStaffOnlySwitchIsSent) {
  // Set before presenting, as the screen fixes the switch while it loads: on, and not to be
  // changed by the user.
  QKLoginUserState::sharedInstance().accountAuthStatus = false;
  auto screen = present<QKNormalDeliverySettingController>();
  EXPECT_TRUE(screen->staffOnlySwitch()->isOn());
  EXPECT_FALSE(screen->staffOnlySwitch()->isEnabled());
  // Before real-name authentication the banner says who may use the link.
  EXPECT_EQ(screen->tableView()->tableHeaderView(), screen->tipsHeaderView());
  EXPECT_EQ(screen->tipsHeaderView()->messageLabel()->text(),
            settingKey("Links only available for company members before real-name authentication"));
  ASSERT_TRUE(qktest::tap(screen->createButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !told_.empty(); }));
  EXPECT_TRUE(screen->delivery()->staffOnly);
  const auto creates = server().requestsTo("/v2/delivery/create_ex");
  ASSERT_EQ(creates.size(), 1u);
  // A disabled switch must still be sent. Had the request left it out, the server would not know
  // that the link is limited to staff.
  EXPECT_NE(creates.front().body.find("staff_only=1"), std::string::npos) << creates.front().body;
}

// Goes through the six local security rows, saves, compares the link's record, then opens the link
// again for editing.
TEST_P(QKPublicDeliverySettingScreenTest, ASafeLinkCarriesItsLocalSecurity) {
  auto screen = present<QKSafetyDeliverySettingController>();
  EXPECT_EQ(screen->title(), settingKey("create") + " " + settingKey("Safe link"));
  auto table = screen->tableView();
  ASSERT_EQ(table->numberOfSections(), 5);
  EXPECT_EQ(table->numberOfRowsInSection(4), 6);
  EXPECT_EQ(screen->tableViewHeightForHeaderInSection(*table, 4), 38);
  EXPECT_EQ(screen->tableViewHeightForFooterInSection(*table, 4), 0);
  // The fifth section lies below the others, so its last row is scrolled into view for the
  // picture.
  table->scrollToRowAtIndexPath({4, 5}, platform::UITableViewScrollPosition::Bottom, false);
  writeScreenPNG("links-public-safe-en");

  // Preview times: 5.
  ASSERT_TRUE(qktest::tapRow(*table, {4, 0}));
  qktest::pumpUntilIdle();
  auto* options = topAs<QKOptionsController>();
  ASSERT_TRUE(options);
  EXPECT_EQ(options->displayTitle(), settingKey("Set preview times"));
  // Ticking the second option chooses the number item; its value is set after that. The first
  // option would mean no limit.
  ASSERT_TRUE(qktest::tap(optionRow(*options, 1)->checkBox()));
  options->itemGroup()->itemAtIndex(1)->setValue(std::string("5"));
  options->confirmButtonTaped();
  ASSERT_TRUE(qktest::pumpUntil([&] { return topScreen() == screen.get(); }));
  EXPECT_EQ(screen->readTimesTableViewCell()->content(), "5");
  // Preview duration: 3 hours.
  ASSERT_TRUE(qktest::tapRow(*table, {4, 1}));
  qktest::pumpUntilIdle();
  options = topAs<QKOptionsController>();
  ASSERT_TRUE(options);
  EXPECT_EQ(options->displayTitle(), settingKey("Set preview duration"));
  ASSERT_TRUE(qktest::tap(optionRow(*options, 1)->checkBox()));
  writeScreenPNG("links-public-preview-duration-en");
  // The duration uses an item of its own kind, which takes a number where the preview times took
  // text.
  auto hours = std::dynamic_pointer_cast<QKTimeOptionsItem>(options->itemGroup()->itemAtIndex(1));
  ASSERT_TRUE(hours);
  hours->setNumber(3);
  options->confirmButtonTaped();
  ASSERT_TRUE(qktest::pumpUntil([&] { return topScreen() == screen.get(); }));
  EXPECT_EQ(screen->readingTimeTableViewCell()->content(), "3");
  // The watermark text screen from its row.
  ASSERT_TRUE(qktest::tapRow(*table, {4, 2}));
  qktest::pumpUntilIdle();
  auto* marks = topAs<QKDeliveryWaterMarkSettingViewController>();
  ASSERT_TRUE(marks);
  // The limits reach the text screen from the constants of the safe link's controller, so both
  // sides apply the same 16 and the same characters.
  EXPECT_EQ(marks->maximumTextLength(), 16);
  EXPECT_EQ(marks->illegalSpecialCharacters(), std::string(QKSafetyDeliverySettingController::kWatermarkForbiddenCharacters));
  window_->layoutIfNeeded();
  ASSERT_TRUE(qktest::typeText(*marks->inputCell()->textField(), "Inside"));
  marks->confirmButtonTaped();
  ASSERT_TRUE(qktest::pumpUntil([&] { return topScreen() == screen.get(); }));
  EXPECT_EQ(screen->addWaterMarkTableViewCell()->content(), "Inside");
  ASSERT_TRUE(qktest::tapSwitch(screen->printSwitch()));
  // Read before the tap and compared afterwards, so the test does not depend on how the switch
  // starts out.
  const bool autoDeleteBefore = screen->deleteWhenInvalidedTableViewCell()->isSwitchOn();
  ASSERT_TRUE(qktest::tapSwitch(screen->deleteWhenInvalidedTableViewCell()->switchCtrol()));
  EXPECT_NE(screen->deleteWhenInvalidedTableViewCell()->isSwitchOn(), autoDeleteBefore);
  // Taken before the save, so that the record is compared with what the user saw on the screen.
  const bool readOnly = screen->readOnlySwitch()->isOn();
  const bool autoDelete = screen->deleteWhenInvalidedTableViewCell()->isSwitchOn();

  ASSERT_TRUE(qktest::tap(screen->createButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !told_.empty(); }));
  const auto creates = server().requestsTo("/v2/delivery/create_ex");
  ASSERT_EQ(creates.size(), 1u);
  EXPECT_NE(creates.front().body.find("Inside"), std::string::npos) << creates.front().body;
  auto security = screen->delivery()->securitySetting;
  ASSERT_TRUE(security);
  // The values chosen on the option screens arrive as numbers: 5 times and 3 hours.
  EXPECT_EQ(security->readTimes, 5);
  EXPECT_EQ(security->readingTime, 3);
  EXPECT_TRUE(security->hasWaterMaek);
  EXPECT_EQ(security->readOnly, readOnly);
  EXPECT_EQ(security->printable, screen->printSwitch()->isOn());
  EXPECT_EQ(security->autoDelete, autoDelete);
  qktest::pumpUntilIdle();

  // Edited, the link's security comes from the server while the screen loads.
  auto created = told_.front();
  ASSERT_TRUE(created);
  told_.clear();
  // The security is removed from the link, so the edit screen can get it only by asking the
  // server. One request is expected, not one per reload.
  created->securitySetting.reset();
  auto edit = present<QKSafetyDeliverySettingController>(created);
  // Asked once the status is in.
  EXPECT_TRUE(qktest::pumpUntil([&] { return edit->delivery()->securitySetting != nullptr; }));
  EXPECT_EQ(server().requestsTo("/v2/delivery/security_info").size(), 1u);
}

// The four limits are -1, so only the two demands can lock anything: the watermark row no longer
// opens its screen and printing is disabled. Read-only stays free, which shows that one demand
// does not lock the whole section.
TEST_P(QKPublicDeliverySettingScreenTest, TheRuleLocksLocalSecurityRows) {
  auto rule = std::make_shared<QKDeliveryRule>();
  rule->maxValidDays = -1;
  rule->maxDownloadTimes = -1;
  rule->maxReadTimes = -1;
  rule->maxReadingTime = -1;
  rule->needWaterMark = true;
  rule->waterMarkText = std::string("Company");
  rule->forbidPrinting = true;
  auto screen = std::make_shared<QKSafetyDeliverySettingController>(qktest::processUser());
  screen->setFileModel(file_);
  screen->setDeliveryRule(rule);
  root_->presentViewController(std::make_shared<platform::UINavigationController>(screen), false);
  window_->layoutIfNeeded();
  loaded(*screen);
  EXPECT_FALSE(screen->printSwitch()->isEnabled());
  EXPECT_TRUE(screen->readOnlySwitch()->isEnabled());
  EXPECT_FALSE(screen->waterMarkRowAcceptsTaps());
  ASSERT_TRUE(qktest::tapRow(*screen->tableView(), {4, 2}));
  qktest::pumpUntilIdle();
  // The tap must have opened nothing. The pumping before it gives a pushed screen time to appear
  // and be noticed.
  EXPECT_EQ(topScreen(), screen.get());

  // A link without a security record shows no limits and no watermark.
  screen->delivery()->securitySetting.reset();
  screen->reloadView();
  EXPECT_EQ(screen->readTimesTableViewCell()->content(), settingKey("No limit"));
  EXPECT_EQ(screen->readingTimeTableViewCell()->content(), settingKey("No limit"));
  EXPECT_EQ(screen->addWaterMarkTableViewCell()->content(), settingKey("No"));
  EXPECT_FALSE(screen->printSwitch()->isOn());
}

// The number section needs authentication, and the verification section also needs a setting of at
// least 1. The code section's footer vanishes when the code is off, except at setting 2, where it
// stays 45 high.
TEST_P(QKPublicDeliverySettingScreenTest, RedazEvudeSectionsFollowAuthenticationTheSettingAndTheCode) {
  using Kind = QKRedazEvudeDeliverySettingController::SectionKind;
  struct Case {
    const char* name;
    bool authenticated;
    int64_t receiverSetting;
    bool codeOn;
    std::vector<Kind> sections;
    std::vector<double> footers;
    bool numberOn;
    bool verifyOn;
  } cases[] = {
      {"not authenticated", false, 2, true, {Kind::Name, Kind::Download, Kind::Code}, {45, 45, 45}, false, false},
      {"not authenticated, no code", false, 2, false, {Kind::Name, Kind::Download, Kind::Code}, {45, 45, 0}, false, false},
      {"nothing asked", true, 0, true, {Kind::Name, Kind::Number, Kind::Download, Kind::Code}, {45, 45, 45, 45}, false, false},
      {"nothing asked, no code", true, 0, false, {Kind::Name, Kind::Number, Kind::Download, Kind::Code}, {45, 45, 45, 0}, false, false},
      {"a number", true, 1, true, {Kind::Name, Kind::Number, Kind::Verify, Kind::Download, Kind::Code}, {45, 45, 45, 45, 45}, true, false},
      {"a verified number, no code", true, 2, false, {Kind::Name, Kind::Number, Kind::Verify, Kind::Download, Kind::Code}, {45, 45, 45, 45, 45}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for each case before presenting, since the list of sections is laid out from it.
    QKLoginUserState::sharedInstance().accountAuthStatus = c.authenticated;
    auto link = std::make_shared<QKDelivery>();
    // A link that has a code opens for editing, which lets each case choose its own receiver
    // setting and mode.
    link->code = std::string("R1");
    link->name = std::string("Smart");
    // Holds no right to download, which is why the download switch is expected to be off in each
    // case.
    link->mode = std::string("p");
    link->redazEvude = true;
    link->deliverySelectType = 2;
    link->hasExpiration = true;
    link->hasPassword = c.codeOn;
    link->password = std::string(c.codeOn ? "abcd" : "");
    link->expiration = qk_lastSecendDateOfDay(qk_dateByAddingDays(std::chrono::system_clock::now(), 3));
    link->receiverSetting = c.receiverSetting;
    auto screen = present<QKRedazEvudeDeliverySettingController>(link);
    EXPECT_EQ(screen->title(), settingKey("Set up") + " RedazEvude");
    auto table = screen->tableView();
    EXPECT_EQ(screen->sectionKinds(), c.sections);
    std::vector<double> footers;
    for (long s = 0; s < table->numberOfSections(); ++s) footers.push_back(screen->tableViewHeightForFooterInSection(*table, s));
    EXPECT_EQ(footers, c.footers);
    // The code section is always the last, so it is found from the end whatever comes before it.
    // The code itself is the third row.
    EXPECT_EQ(table->numberOfRowsInSection(table->numberOfSections() - 1), c.codeOn ? 3 : 2);
    EXPECT_EQ(screen->tableViewHeightForHeaderInSection(*table, 0), 38);
    EXPECT_EQ(screen->tableViewHeightForHeaderInSection(*table, 1), 0);
    EXPECT_EQ(screen->numberSwitch()->isOn(), c.numberOn);
    EXPECT_EQ(screen->verifySwitch()->isOn(), c.verifyOn);
    EXPECT_FALSE(screen->allowDownloadSwitch()->isOn());
    // The banner: real-name text before authentication, else the RedazEvude notice.
    EXPECT_EQ(screen->tipsHeaderView()->messageLabel()->text(),
              settingKey(c.authenticated ? "To ensure the consistency of data and content, RedazEvude will only count the current document version"
                                         : "Links only available for company members before real-name authentication"));
    // Opening the screen must not alter the setting: without authentication the two switches are
    // hidden and off, yet the 2 stays on the link.
    EXPECT_EQ(screen->delivery()->receiverSetting, c.receiverSetting);
    if (c.receiverSetting == 1 && c.authenticated) writeScreenPNG("links-public-redazevude-en");
    root_->dismissViewControllerAnimated(false);
    qktest::pumpUntilIdle();
  }
  // Turning the number on adds the verification section and sets 1; off again 0.
  QKLoginUserState::sharedInstance().accountAuthStatus = true;
  auto screen = present<QKRedazEvudeDeliverySettingController>();
  EXPECT_EQ(screen->sectionKinds().size(), 4u);
  // The setting moves 0, 1, 2 as number and verification are turned on. Turning the number off
  // goes from 2 straight to 0, as there is nothing left to verify, and the section disappears
  // again.
  ASSERT_TRUE(qktest::tapSwitch(screen->numberSwitch()));
  EXPECT_EQ(screen->delivery()->receiverSetting, 1);
  EXPECT_EQ(screen->sectionKinds().size(), 5u);
  EXPECT_FALSE(screen->verifySwitch()->isOn());
  ASSERT_TRUE(qktest::tapSwitch(screen->verifySwitch()));
  EXPECT_EQ(screen->delivery()->receiverSetting, 2);
  ASSERT_TRUE(qktest::tapSwitch(screen->numberSwitch()));
  EXPECT_EQ(screen->delivery()->receiverSetting, 0);
  EXPECT_EQ(screen->sectionKinds().size(), 4u);
  // Puts a "w" into the mode by hand. Turning download on gives "rp" and turning it off gives "p",
  // so the switch writes the whole mode and the "w" does not survive.
  screen->delivery()->mode = std::string("rwp");
  ASSERT_TRUE(qktest::tapSwitch(screen->allowDownloadSwitch()));
  EXPECT_EQ(screen->delivery()->mode, "rp");
  ASSERT_TRUE(qktest::tapSwitch(screen->allowDownloadSwitch()));
  EXPECT_EQ(screen->delivery()->mode, "p");
  // A third tap leaves download on, so the saved link can be checked for "rp".
  ASSERT_TRUE(qktest::tapSwitch(screen->allowDownloadSwitch()));
  ASSERT_TRUE(qktest::tap(screen->createButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !told_.empty(); })) << QKHUDHelper::lastToastMessage().value_or("(no toast)");
  EXPECT_EQ(screen->delivery()->mode, "rp");
}

TEST_P(QKPublicDeliverySettingScreenTest, RedazEvudeTheKeyboardLiftsTheTableOnlyForTheCode) {
  auto screen = present<QKRedazEvudeDeliverySettingController>();
  auto table = screen->tableView();
  const auto bounds = screen->view()->bounds();
  // Lies along the bottom edge at the full width. In a view 800 high its top would be at 540.
  const platform::CGRect keyboard{0, bounds.height() - 260, bounds.width(), 260};
  // The name field: the table stays.
  ASSERT_TRUE(qktest::typeText(*screen->nameField(), "x"));
  platform::postKeyboardNotification(platform::UIKeyboardWillShowNotification, keyboard);
  // The same notification arrives for either field, so the screen has to look at which one is
  // being edited.
  EXPECT_EQ(table->frame().origin.y, 0);
  // The code field: up by the keyboard's height, the other edges kept.
  ASSERT_TRUE(qktest::typeText(*screen->codeField(), "9"));
  platform::postKeyboardNotification(platform::UIKeyboardWillShowNotification, keyboard);
  // The top goes up by 260 while the bottom stays, so the table grows by that much: 800 high
  // becomes 1060. Its lower rows can then be brought above the keyboard.
  EXPECT_EQ(table->frame().origin.y, -260);
  EXPECT_EQ(table->frame().maxY(), bounds.height());
  // Hiding restores the full bounds, not merely the old top, so repeated showing and hiding cannot
  // add up.
  platform::postKeyboardNotification(platform::UIKeyboardWillHideNotification, keyboard);
  EXPECT_EQ(table->frame(), (platform::CGRect{0, 0, bounds.width(), bounds.height()}));
}

TEST_P(QKPublicDeliverySettingScreenTest, TheScreensInChinese) {
  // Set before any screen is made, because the titles and labels are looked up while it is built.
  // TearDown sets English again.
  platform::NSLocale::setPreferredLanguages({"zh-Hans"});
  auto normal = present<QKNormalDeliverySettingController>();
  // No space between the words in Chinese.
  EXPECT_EQ(normal->title(), settingKey("create") + settingKey("Normal link"));
  writeScreenPNG("links-public-normal-zh");
  root_->dismissViewControllerAnimated(false);
  qktest::pumpUntilIdle();
  auto safe = present<QKSafetyDeliverySettingController>();
  // Brings the local security rows into the picture, as in the English test.
  safe->tableView()->scrollToRowAtIndexPath({4, 5}, platform::UITableViewScrollPosition::Bottom, false);
  writeScreenPNG("links-public-safe-zh");
  root_->dismissViewControllerAnimated(false);
  qktest::pumpUntilIdle();
  present<QKRedazEvudeDeliverySettingController>();
  writeScreenPNG("links-public-redazevude-zh");
}

// Parameterised tests run only where they are instantiated; here that is the Public edition alone,
// matching the edition the fixture sets.
INSTANTIATE_TEST_SUITE_P(Public, QKPublicDeliverySettingScreenTest, testing::Values(qktest::RefEdition::Public),
                         qktest::editionTestName);

}  // namespace public_delivery_setting_test
