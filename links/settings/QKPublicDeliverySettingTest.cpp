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
#include "links/model/QKDeliverySettings.h"
#include "links/settings/QKPublicDeliverySettingControllers.h"
#include "platform/foundation/NSLocale.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UISwitch.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/Edition.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "ui/screens/QKHUDHelper.h"

namespace public_delivery_setting_test {

using Json = nlohmann::json;
using Base = QKBaseDeliverySettingController;

std::string settingKey(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

// The approval panel stands in for the approvals' own: it confirms with
// the reason the test gives as soon as it is shown.
class ApprovalPanelDouble : public platform::Object {
  QK_OBJECT(ApprovalPanelDouble)

 public:
  static std::string& reason() {
    static std::string text;
    return text;
  }
  static int& shown() {
    static int count = 0;
    return count;
  }
  static platform::ObjectPtr make(std::vector<std::shared_ptr<QKDeliveryApprover>> approvers) {
    if (approvers.empty()) return nullptr;
    return std::make_shared<ApprovalPanelDouble>();
  }
  void setConfirmBlock(std::function<void(std::string)> block) { confirm_ = std::move(block); }
  void show() {
    ++shown();
    if (confirm_) confirm_(reason());
  }

 private:
  std::function<void(std::string)> confirm_;
};

QK_CLASS(ApprovalPanelDouble, platform::Object)
    .classMethod("approalViewWithApprovers:", &ApprovalPanelDouble::make)
    .method("setConfirmBlock:", &ApprovalPanelDouble::setConfirmBlock)
    .method("show", &ApprovalPanelDouble::show);

TEST(QKPublicDeliverySaveChecksTest, TheFirstFailingCheckNamesItself) {
  const platform::NSDate today = std::chrono::system_clock::now();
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
         in.name = std::string();
         for (int i = 0; i < 32; ++i) *in.name += "链";
       }, std::nullopt},
      {"no right", [](Base::SaveInput& in) { in.mode = std::string(); },
       settingKey("Please select at least one permission.")},
      {"no end", [](Base::SaveInput& in) { in.hasExpiration = false; }, settingKey("You have not set expiring date")},
      {"30 days of at most 30", [&](Base::SaveInput& in) {
         in.maxValidDays = 30;
         in.maxValidText = std::string("30 days at most");
         in.expiration = inDays(30);
       }, std::nullopt},
      {"31 days of at most 30", [&](Base::SaveInput& in) {
         in.maxValidDays = 30;
         in.maxValidText = std::string("30 days at most");
         in.expiration = inDays(31);
       }, std::string("30 days at most")},
      {"beyond the maximum without its text", [&](Base::SaveInput& in) {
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
         in.codeSwitchOn = false;
         in.needPassword = true;
         in.linkHasPassword = true;
         in.linkPassword = std::string("k4tz");
       }, std::nullopt},
      {"create, code off, needed, none", [](Base::SaveInput& in) {
         in.codeSwitchOn = false;
         in.needPassword = true;
       }, settingKey("password cannot be empty")},
      {"edit, code off, the rule needs one", [](Base::SaveInput& in) {
         in.codeSwitchOn = false;
         in.editing = true;
         in.ruleNeedsPassword = true;
         in.linkHasPassword = true;
         in.linkPassword = std::string("k4tz");
       }, settingKey("password cannot be empty")},
      {"edit, code off, none needed", [](Base::SaveInput& in) {
         in.codeSwitchOn = false;
         in.editing = true;
       }, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Base::SaveInput input = good;
    c.change(input);
    EXPECT_EQ(Base::saveCheckMessage(input), c.message);
  }
}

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
  qktest::EditionScope edition_{"VersionPublic"};

  void SetUp() override {
    FacadeWireTest::SetUp();
    savedConfig_ = QKLoginUserManager::manager().userConfig();
    savedAuth_ = QKLoginUserState::sharedInstance().accountAuthStatus;
    savedDays_ = QKSettingsStore::deliveryValidDays();
    QKLoginUserManager::manager().setUserConfig(std::make_shared<QKServerConfig>());
    QKLoginUserState::sharedInstance().accountAuthStatus = true;
    root_ = std::make_shared<platform::UINavigationController>(std::make_shared<platform::UIViewController>());
    window_ = std::make_shared<platform::UIWindow>();
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
    savedDelegate_ = platform::UIApplication::sharedApplication().delegate();
    delegate_ = std::make_shared<QKMAppDelegate>();
    delegate_->setWindow(window_);
    platform::UIApplication::sharedApplication().setDelegate(delegate_);
    QKHUDHelper::resetToastRecordForTesting();
    ApprovalPanelDouble::shown() = 0;
  }

  void TearDown() override {
    if (root_->presentedViewController()) root_->dismissViewControllerAnimated(false);
    qktest::pumpUntilIdle();
    platform::NSLocale::setPreferredLanguages({"en"});
    QKLoginUserManager::manager().setUserConfig(savedConfig_);
    QKLoginUserState::sharedInstance().accountAuthStatus = savedAuth_;
    QKSettingsStore::setDeliveryValidDays(savedDays_);
    platform::UIApplication::sharedApplication().setDelegate(savedDelegate_);
    delegate_.reset();
    window_.reset();
    root_.reset();
    FacadeWireTest::TearDown();
  }

  static std::shared_ptr<QKFileListModel> settingFile() {
    auto file = std::make_shared<QKFileListModel>();
    file->fileName = std::string("plan.txt");
    file->filePath = std::string("/plan.txt");
    file->neid = std::string("n1");
    file->pathType = std::string("ent");
    file->access_mode = Json(0xFFF);
    return file;
  }

  template <class Screen>
  std::shared_ptr<Screen> present(const std::shared_ptr<QKDelivery>& delivery = nullptr) {
    auto screen = std::make_shared<Screen>();
    screen->setFileModel(file_);
    if (delivery) screen->setDelivery(delivery);
    screen->setDidDeliveryCreatedBlock([this](platform::ObjectPtr, platform::ObjectPtr link) {
      told_.push_back(std::dynamic_pointer_cast<QKDelivery>(link));
    });
    root_->presentViewController(std::make_shared<platform::UINavigationController>(screen), false);
    window_->layoutIfNeeded();
    qktest::pumpUntilIdle();
    // The default name (the file's with the time) runs past 32 characters.
    if (screen->nameField()) screen->nameField()->setText("Plan");
    return screen;
  }

  size_t linkCount() {
    const Json all = server().state("links");
    return all.is_object() ? all.size() : 0;
  }

  void writeScreenPNG(const std::string& name) {
    window_->layoutIfNeeded();
    EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/" + name + ".png", 2), std::nullopt);
  }

  std::shared_ptr<QKFileListModel> file_ = settingFile();
  std::vector<std::shared_ptr<QKDelivery>> told_;
  std::shared_ptr<platform::UINavigationController> root_;
  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<QKServerConfig> savedConfig_;
  bool savedAuth_ = false;
  long savedDays_ = -1;
  std::shared_ptr<platform::UIApplicationDelegate> savedDelegate_;
  std::shared_ptr<QKMAppDelegate> delegate_;
};

TEST_P(QKPublicDeliverySettingScreenTest, AFiveDayLinkIsCreatedAndRemembersFive) {
  QKSettingsStore::setDeliveryValidDays(5);
  auto screen = present<QKNormalDeliverySettingController>();
  EXPECT_EQ(screen->title(), settingKey("create") + " " + settingKey("New link"));
  writeScreenPNG("links-public-normal-en");
  QKSettingsStore::setDeliveryValidDays(-1);
  ASSERT_TRUE(qktest::tap(screen->createButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !told_.empty(); })) << QKHUDHelper::lastToastMessage().value_or("(no toast)") << " links " << linkCount();
  EXPECT_EQ(linkCount(), 1u);
  ASSERT_TRUE(told_.front());
  EXPECT_EQ(file_->delivery_code, told_.front()->code);
  EXPECT_EQ(QKSettingsStore::deliveryValidDays(), 5);
}

TEST_P(QKPublicDeliverySettingScreenTest, AShortCodeKeepsTheButtonOffAndAnEditUpdatesByCode) {
  auto screen = present<QKNormalDeliverySettingController>();
  ASSERT_TRUE(qktest::typeText(*screen->codeField(), ""));
  screen->codeField()->setText("ab");
  screen->codeField()->sendActionsForControlEvents(platform::UIControlEventEditingChanged);
  EXPECT_FALSE(screen->createButton()->isEnabled());
  screen->codeField()->setText("ab#c9");
  screen->codeField()->sendActionsForControlEvents(platform::UIControlEventEditingChanged);
  EXPECT_EQ(screen->codeField()->text(), "abc9");
  EXPECT_TRUE(screen->createButton()->isEnabled());
  ASSERT_TRUE(qktest::tap(screen->createButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !told_.empty(); }));
  auto created = told_.front();
  ASSERT_TRUE(created && created->code);
  qktest::pumpUntilIdle();

  // From the list: "Set up", a new name, saved by its code.
  told_.clear();
  auto edit = present<QKNormalDeliverySettingController>(created);
  EXPECT_EQ(edit->title(), settingKey("Set up") + " " + settingKey("New link"));
  edit->nameField()->setText("Renamed");
  ASSERT_TRUE(qktest::tap(edit->createButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !told_.empty(); }));
  EXPECT_EQ(linkCount(), 1u);
  const auto updates = server().requestsTo("/v2/delivery/update");
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_NE(updates.front().body.find(*created->code), std::string::npos);
}

TEST_P(QKPublicDeliverySettingScreenTest, CancelTellsTheOpenerOnlyOfALinkOnTheServer) {
  file_->delivery_code = std::string("old");
  auto screen = present<QKNormalDeliverySettingController>();
  ASSERT_TRUE(qktest::tap(screen->cancelButton()));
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
  Base::approvalPanelClassName() = "NoApprovalPanelInThisBuild";
  ASSERT_TRUE(qktest::tap(screen->createButton()));
  ASSERT_TRUE(qktest::pumpUntil([] { return QKHUDHelper::lastToastMessage().has_value(); }));
  EXPECT_EQ(*QKHUDHelper::lastToastMessage(), settingKey("This feature is not available yet"));
  EXPECT_EQ(linkCount(), 0u);

  Base::approvalPanelClassName() = "ApprovalPanelDouble";
  ApprovalPanelDouble::reason() = "for the audit";
  ASSERT_TRUE(qktest::tap(screen->createButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !told_.empty(); }));
  EXPECT_EQ(ApprovalPanelDouble::shown(), 1);
  const auto creates = server().requestsTo("/v2/delivery/create_ex");
  ASSERT_EQ(creates.size(), 1u);
  EXPECT_NE(creates.front().body.find("applicant_reas=for%20the%20audit"), std::string::npos) << creates.front().body;
  EXPECT_NE(creates.front().body.find("request_approval=true"), std::string::npos) << creates.front().body;
  Base::approvalPanelClassName() = saved;
}

TEST_P(QKPublicDeliverySettingScreenTest, NoApproverSaysSo) {
  auto screen = present<QKNormalDeliverySettingController>();
  screen->_showApprovalMenuWithApprovers(std::vector<std::shared_ptr<QKDeliveryApprover>>());
  ASSERT_TRUE(QKHUDHelper::lastToastMessage());
  EXPECT_EQ(*QKHUDHelper::lastToastMessage(), settingKey(Base::kNoApproverKey));
}

TEST_P(QKPublicDeliverySettingScreenTest, TheForcedStaffOnlySwitchIsSent) {
  QKLoginUserState::sharedInstance().accountAuthStatus = false;
  auto screen = present<QKNormalDeliverySettingController>();
  EXPECT_TRUE(screen->staffOnlySwitch()->isOn());
  EXPECT_FALSE(screen->staffOnlySwitch()->isEnabled());
  ASSERT_TRUE(qktest::tap(screen->createButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !told_.empty(); }));
  EXPECT_TRUE(screen->delivery()->staffOnly);
  const auto creates = server().requestsTo("/v2/delivery/create_ex");
  ASSERT_EQ(creates.size(), 1u);
  EXPECT_NE(creates.front().body.find("staff_only=1"), std::string::npos) << creates.front().body;
}

TEST_P(QKPublicDeliverySettingScreenTest, ASafeLinkCarriesItsWatermarkReadOnlyAndPrint) {
  auto screen = present<QKSafetyDeliverySettingController>();
  writeScreenPNG("links-public-safe-en");
  screen->watermarkField()->setText("Inside");
  screen->printSwitch()->setOn(false);
  ASSERT_TRUE(qktest::tap(screen->createButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !told_.empty(); }));
  const auto creates = server().requestsTo("/v2/delivery/create_ex");
  ASSERT_EQ(creates.size(), 1u);
  EXPECT_NE(creates.front().body.find("Inside"), std::string::npos) << creates.front().body;
  ASSERT_TRUE(screen->delivery()->securitySetting);
  EXPECT_TRUE(screen->delivery()->securitySetting->readOnly);
  EXPECT_FALSE(screen->delivery()->securitySetting->printable);
}

TEST_P(QKPublicDeliverySettingScreenTest, RedazEvudeRecipientRowsFollowAuthenticationAndTheSetting) {
  struct Case {
    const char* name;
    bool authenticated;
    int64_t receiverSetting;
    bool numberRow;
    bool numberOn;
    bool verifyShown;
    bool verifyOn;
  } cases[] = {
      {"not authenticated", false, 2, false, false, false, false},
      {"nothing asked", true, 0, true, false, false, false},
      {"a number", true, 1, true, true, true, false},
      {"a verified number", true, 2, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QKLoginUserState::sharedInstance().accountAuthStatus = c.authenticated;
    auto link = std::make_shared<QKDelivery>();
    link->code = std::string("R1");
    link->name = std::string("Smart");
    link->mode = std::string("p");
    link->redazEvude = true;
    link->deliverySelectType = 2;
    link->hasExpiration = true;
    link->expiration = qk_lastSecendDateOfDay(qk_dateByAddingDays(std::chrono::system_clock::now(), 3));
    link->receiverSetting = c.receiverSetting;
    auto screen = present<QKRedazEvudeDeliverySettingController>(link);
    EXPECT_EQ(screen->numberSwitch()->superview() != nullptr, c.numberRow);
    EXPECT_EQ(screen->numberSwitch()->isOn(), c.numberOn);
    EXPECT_EQ(c.numberRow && !screen->verifySwitch()->isHidden(), c.verifyShown);
    EXPECT_EQ(screen->verifySwitch()->isOn(), c.verifyOn);
    EXPECT_FALSE(screen->allowDownloadSwitch()->isOn());
    if (c.receiverSetting == 2 && c.authenticated) writeScreenPNG("links-public-redazevude-en");
    root_->dismissViewControllerAnimated(false);
    qktest::pumpUntilIdle();
  }
  // Turning the number on shows the verification row and sets 1; off again 0.
  QKLoginUserState::sharedInstance().accountAuthStatus = true;
  auto screen = present<QKRedazEvudeDeliverySettingController>();
  ASSERT_TRUE(qktest::tapSwitch(screen->numberSwitch()));
  EXPECT_EQ(screen->delivery()->receiverSetting, 1);
  EXPECT_FALSE(screen->verifySwitch()->isHidden());
  ASSERT_TRUE(qktest::tapSwitch(screen->verifySwitch()));
  EXPECT_EQ(screen->delivery()->receiverSetting, 2);
  ASSERT_TRUE(qktest::tapSwitch(screen->numberSwitch()));
  EXPECT_EQ(screen->delivery()->receiverSetting, 0);
  EXPECT_TRUE(screen->verifySwitch()->isHidden());
  ASSERT_TRUE(qktest::tapSwitch(screen->allowDownloadSwitch()));
  ASSERT_TRUE(qktest::tap(screen->createButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !told_.empty(); }));
  EXPECT_EQ(screen->delivery()->mode, "rp");
}

TEST_P(QKPublicDeliverySettingScreenTest, TheScreensInChinese) {
  platform::NSLocale::setPreferredLanguages({"zh-Hans"});
  present<QKNormalDeliverySettingController>();
  writeScreenPNG("links-public-normal-zh");
  root_->dismissViewControllerAnimated(false);
  qktest::pumpUntilIdle();
  present<QKSafetyDeliverySettingController>();
  writeScreenPNG("links-public-safe-zh");
  root_->dismissViewControllerAnimated(false);
  qktest::pumpUntilIdle();
  present<QKRedazEvudeDeliverySettingController>();
  writeScreenPNG("links-public-redazevude-zh");
}

INSTANTIATE_TEST_SUITE_P(Public, QKPublicDeliverySettingScreenTest, testing::Values(qktest::RefEdition::Public),
                         qktest::editionTestName);

}  // namespace public_delivery_setting_test
