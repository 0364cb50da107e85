/*
 * Drives the server address and enterprise sign-on screens by setting cell texts, tapping confirm
 * and answering alerts, then checks the settings store, the toast record and the navigation stack.
 * The fixture stores the test server's base URL before each test, so that address is both the
 * private screen's starting text and the value an unconfirmed change must leave alone. Effects
 * expected at once are checked right after the tap; those that wait for a reply or a transition
 * are pumped for. One fixture serves two suites, one per edition, told apart by the suite name.
 */
#include "shell/QKEnterpriseSettingController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account/login/QKLoginMoreHelper.h"
#include "app/framework/QKMAppDelegate.h"
#include "app/framework/QKMServiceManager.h"
#include "foundation/values/QKStringHelper.h"
#include "messages/scan/QKQRCodeScanViewController.h"
#include "platform/foundation/NSLocale.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIAlertAction.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "server/api/QKNetWork.h"
#include "shell/QKSetting.h"
#include "testing/AlertTesting.h"
#include "testing/QRCodeTestImage.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

// Holds what a test must keep alive or put back: the window, the navigation stack, the app
// delegate and the languages found before the test.
class QKEnterpriseSettingControllerTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    qktest::useAppSources<qktest::SourceOwner::settings>();
    // Read before the next line replaces the list; the other way round, TearDown would put back
    // "en" rather than the original languages.
    languages_ = platform::NSLocale::preferredLanguages();
    // The tests compare English texts such as "Address" and "OK", so the language must be fixed
    // before a screen is built.
    platform::NSLocale::setPreferredLanguages({"en"});
    QKSetting::setSettingServerAddress(server().baseURL());
    platform::UIApplication::sharedApplication().setDelegate(appDelegate_);
  }
  void TearDown() override {
    // Removes the address altogether instead of restoring an earlier one, so a later test starts
    // without it until its own SetUp stores one.
    QKSetting::setSettingServerAddress(std::nullopt);
    QKLoginMoreHelper::shareInstance().store(std::nullopt);
    platform::NSLocale::setPreferredLanguages(languages_);
    FacadeWireTest::TearDown();
  }

  // The settings pushed over a first screen, as the login screen pushes it.
  std::shared_ptr<QKEnterpriseSettingControllerVersionPrivate> pushSettings() {
    // Builds the private edition's screen; the public test makes its own screen and stack.
    auto screen =
        std::make_shared<QKEnterpriseSettingControllerVersionPrivate>(qktest::processUser());
    // The plain controller underneath gives the settings screen something to go back to. Tests
    // rely on this: topViewController() differing from the screen is their sign that it has
    // closed.
    navigation_ = std::make_shared<platform::UINavigationController>(
        std::make_shared<platform::UIViewController>());
    navigation_->pushViewController(screen, false);
    settingsWindow_ = std::make_shared<platform::UIWindow>();
    settingsWindow_->setRootViewController(navigation_);
    settingsWindow_->makeKeyAndVisible();
    appDelegate_->setWindow(settingsWindow_);
    settingsWindow_->layoutIfNeeded();
    return screen;
  }

  std::vector<std::string> languages_;
  std::shared_ptr<QKMAppDelegate> appDelegate_ = std::make_shared<QKMAppDelegate>();
  // Kept by the fixture because the tests ask it for the top controller, and for the presented
  // one, long after pushSettings has returned.
  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<platform::UIWindow> settingsWindow_;
};

// What a typed address does: stored trimmed and otherwise as typed, or
// refused with a reason, or ignored when blank.
TEST_P(QKEnterpriseSettingControllerTest, ConfirmStoresAServerAddressAsTyped) {
  auto screen = pushSettings();
  EXPECT_EQ(screen->serverAddressCell()->text(), server().baseURL()) << "the stored address";
  EXPECT_EQ(screen->serverAddressCell()->title(), "Address");
  const auto& items = screen->navigationItem()->rightBarButtonItems();
  // An assertion that ends the test, since the next lines index into the list.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0], screen->confirmBarItem()) << "the confirm item outermost";
  EXPECT_EQ(items[0]->title(), "OK");
  EXPECT_EQ(platform::writeViewPNG(*settingsWindow_, ::testing::TempDir() + "/enterprise-private.png", 2),
            std::nullopt);
  const std::string base = server().baseURL();
  // The rows build on each other, so their order matters. The second row stores base + "/", and
  // the three after it expect exactly that value to survive a blank or refused entry.
  struct Case {
    std::string typed;
    std::string stored;  // what the store holds after the confirm
    bool refused;
  } cases[] = {
      {"  " + base + "\t", base, false},
      {base + "/", base + "/", false},
      {"   ", base + "/", false},                       // ignored, nothing said
      {"ftp://files.example.com", base + "/", true},   // not a web server
      {"javascript:alert(1)", base + "/", true},
  };
  for (const auto& c : cases) {
    // A toast left by an earlier row would satisfy the refusal check or end the wait below too
    // early.
    QKHUDHelper::resetToastRecordForTesting();
    screen->serverAddressCell()->setText(c.typed);
    screen->confirmBarButtonTaped();
    // Checked before anything is pumped: an accepted address must be in the store as soon as
    // confirm returns, not once the server has replied.
    EXPECT_EQ(QKSetting::settingServerAddress(), c.stored) << c.typed;
    if (c.refused) {
      EXPECT_TRUE(QKHUDHelper::lastToastMessage().has_value()) << c.typed;
      // A refused address leaves no reply to wait for, so the row ends here.
      continue;
    }
    if (qk_trim(c.typed).empty()) {
      EXPECT_FALSE(QKHUDHelper::lastToastMessage().has_value());
      continue;
    }
    // The server's answer comes back: the login screen again, or its error.
    ASSERT_TRUE(qktest::pumpUntil([&] {
      // Either outcome ends the wait, because this test is about what gets stored and not about
      // how the server answers.
      return navigation_->topViewController() != screen || QKHUDHelper::lastToastMessage();
    })) << c.typed;
    // If the reply closed the screen, it is pushed again so that the next row also starts with it
    // on top.
    if (navigation_->topViewController() != screen) navigation_->pushViewController(screen, false);
  }
  // The network layer must have followed the last accepted address, slash included, and none of
  // the refused ones.
  EXPECT_EQ(QKNetWork::shardstance()->hostUrl(), base + "/");
}

// A server that cannot answer: the screen stays and says why.
TEST_P(QKEnterpriseSettingControllerTest, AFailedReplyIsShownAndTheScreenStays) {
  auto screen = pushSettings();
  // The field still holds the address from SetUp, which is acceptable in itself, so the toast can
  // only come from the failed reply.
  for (auto variant : {qktest::ReplyVariant::errorReply, qktest::ReplyVariant::dropped}) {
    // Without the reset, the toast of the first variant would end the second variant's wait at
    // once.
    QKHUDHelper::resetToastRecordForTesting();
    prepare(variant, "/v2/authlogin/get");
    screen->confirmBarButtonTaped();
    ASSERT_TRUE(qktest::pumpUntil([] { return QKHUDHelper::lastToastMessage().has_value(); }));
    EXPECT_FALSE(QKHUDHelper::lastToastMessage()->empty());
    EXPECT_EQ(navigation_->topViewController(), screen);
  }
}

// The QR code of a server configuration is a JSON object with "host".
TEST_P(QKEnterpriseSettingControllerTest, ScannedCodesNeedAJSONObjectWithAHost) {
  auto screen = pushSettings();
  // The rows below keep plain pointers into this string and the next one, so both must stay
  // unchanged and in scope while the loop runs.
  const std::string explanation =
      "This QR code holds no server settings. Scan the code shown on your server's set-up page.";
  const std::string question = "Server found. Use it and sign in with your account?";
  // Three outcomes are covered. Text that is not a JSON object, or an object without "host", gets
  // the explanation. A blank host or an empty code gets no alert. A usable host gets the question,
  // titled with the trimmed host; a number counts too, so 8080 is shown as "8080".
  struct Case {
    std::string code;
    const char* message;  // nullptr: no alert
    std::string title;    // the server the code names, shown before asking
  } cases[] = {
      {"[\"https://a.example.com\"]", explanation.c_str(), ""},
      {"https://a.example.com", explanation.c_str(), ""},
      {"{\"server\":\"https://a.example.com\"}", explanation.c_str(), ""},
      {"{\"host\":\"   \"}", nullptr, ""},
      {"", nullptr, ""},
      {"{\"host\":\"https://b.example.com\"}", question.c_str(), "https://b.example.com"},
      {"{\"host\":\" https://evil.example.net:8443 \"}", question.c_str(), "https://evil.example.net:8443"},
      {"{\"host\":8080}", question.c_str(), "8080"},
  };
  const auto hostBefore = QKNetWork::shardstance()->hostUrl();
  for (const auto& c : cases) {
    // A marker that matches no scanned host, so any write to the field before the user agrees
    // would show up in the checks below.
    screen->serverAddressCell()->setText("typed.example.com");
    screen->_handleScanedCode(c.code);
    auto alert = qktest::presentedAlertController();
    if (!c.message) {
      EXPECT_FALSE(alert) << c.code;
      continue;
    }
    ASSERT_TRUE(alert) << c.code;
    EXPECT_EQ(alert->message(), c.message);
    EXPECT_EQ(alert->title(), c.title) << c.code;
    // Nothing switches while the question stands.
    qktest::pumpUntilIdle();
    EXPECT_EQ(QKSetting::settingServerAddress(), server().baseURL()) << c.code;
    EXPECT_EQ(QKNetWork::shardstance()->hostUrl(), hostBefore) << c.code;
    EXPECT_EQ(screen->serverAddressCell()->text(), "typed.example.com") << c.code;
    // The first action declines the question. The accepting one is looked up by its style further
    // down.
    qktest::chooseAlertAction(0);
    // The old alert has to be gone before the next row, which would otherwise find it and take it
    // for its own.
    ASSERT_TRUE(qktest::pumpUntil([] { return !qktest::presentedAlertController(); }));
  }
  EXPECT_EQ(QKSetting::settingServerAddress(), server().baseURL()) << "cancelled: nothing stored";
  EXPECT_EQ(screen->serverAddressCell()->text(), "typed.example.com") << "cancelled: the field as typed";
  // The spaces around the host must be trimmed and the additional "name" key must do no harm.
  screen->_handleScanedCode("{\"host\":\" " + server().baseURL() + " \",\"name\":\"x\"}");
  auto alert = qktest::presentedAlertController();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), server().baseURL());
  // The accepting action is recognised by its destructive style, so the test does not depend on
  // the order of the buttons. The local pointer keeps the alert and its action list alive while
  // the loop goes on after the choice.
  for (size_t i = 0; i < alert->actions().size(); ++i) {
    if (alert->actions()[i]->style() == platform::UIAlertActionStyle::Destructive)
      qktest::chooseAlertAction(i);
  }
  // Agreeing is enough to leave the screen; confirm is not tapped here.
  ASSERT_TRUE(qktest::pumpUntil([&] { return navigation_->topViewController() != screen; }));
  EXPECT_EQ(screen->serverAddressCell()->text(), server().baseURL());
  EXPECT_EQ(QKSetting::settingServerAddress(), server().baseURL());
}

// The scan button's scanner, fed a picture of the set-up page's code,
// fills the server address once the user agrees.
TEST_P(QKEnterpriseSettingControllerTest, TheScannerFillsTheServerAddress) {
  // Ties the scanner's class to its protocol before the scan button is tapped.
  QKMServiceManager::sharedManager().registerServiceWithProtocol(
      platform::Runtime::protocolNamed(QKQRCodeScanViewControllerProtocol::kProtocolName),
      platform::Runtime::classNamed("QKQRCodeScanViewController"));
  // Installed as the default device before the scanner opens, so that the test can supply the
  // picture itself.
  auto camera = std::make_shared<platform::CameraFrameSource>();
  platform::CameraFrameSource::setDefaultVideoDevice(camera);
  auto screen = pushSettings();
  ASSERT_NE(screen->scanButtonItem(), nullptr);
  screen->scanButtonTaped();
  // Looks the scanner up afresh on each call and gives null until a navigation controller with the
  // scanner as its first screen is presented, which lets it serve as a wait condition.
  auto scanner = [&]() -> std::shared_ptr<QKQRCodeScanViewController> {
    auto shown = std::dynamic_pointer_cast<platform::UINavigationController>(navigation_->presentedViewController());
    if (!shown || shown->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<QKQRCodeScanViewController>(shown->viewControllers().front());
  };
  // Both conditions are needed: the frame is fed once, and should reach a scanner that is shown
  // with its camera running.
  ASSERT_TRUE(qktest::pumpUntil([&] { return scanner() && camera->isRunning(); }));
  settingsWindow_->layoutIfNeeded();
  // The code inside the scan square of the camera's picture.
  const int width = 540, height = 960;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xFFFFFFFFu);
  auto code = qktest::qrCodeImage("{\"host\":\"" + server().baseURL() + "\"}", 3);
  // Copies the code so that its corner lands at column 120, row 340, which is index 340 * 540 +
  // 120 = 183720. Nothing checks the bounds here, so the code may be at most 420 pixels wide and
  // 620 high; a wider one would wrap into the next row and a taller one would write past the end.
  for (int y = 0; y < code->height(); ++y)
    for (int x = 0; x < code->width(); ++x)
      pixels[static_cast<size_t>(340 + y) * width + static_cast<size_t>(120 + x)] = code->pixelAt(x, y);
  // The last argument is the length of a row in bytes: 540 pixels of 4 bytes make 2160.
  camera->feedFrame(platform::CGImage::imageWithPixels(width, height, reinterpret_cast<const uint8_t*>(pixels.data()),
                                                       static_cast<size_t>(width) * 4));
  ASSERT_TRUE(qktest::pumpUntil([] { return qktest::presentedAlertController() != nullptr; }));
  auto alert = qktest::presentedAlertController();
  EXPECT_EQ(alert->message(), "Server found. Use it and sign in with your account?");
  EXPECT_EQ(alert->title(), server().baseURL()) << "the scanned server, named before the tap";
  for (size_t i = 0; i < alert->actions().size(); ++i) {
    if (alert->actions()[i]->style() == platform::UIAlertActionStyle::Destructive) qktest::chooseAlertAction(i);
  }
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->serverAddressCell()->text() == server().baseURL(); }));
  // Puts a fresh source in place so that later tests do not share this test's camera.
  platform::CameraFrameSource::setDefaultVideoDevice(std::make_shared<platform::CameraFrameSource>());
}

using QKPublicEnterpriseSettingTest = QKEnterpriseSettingControllerTest;

// The public cloud's switch, address and code, confirmed.
TEST_P(QKPublicEnterpriseSettingTest, ConfirmFollowsTheSwitchAndTheFilledRows) {
  // The store is filled before the screen is made, because the rows checked below show these
  // values.
  QKSettingsStore::shared().setSettingEnterpriseAuthenticated(true);
  QKSettingsStore::shared().setSettingEnterpriseCode("acme");
  QKSettingsStore::shared().setSettingEnterpriseAuthenticateServerAddress(
      "https://sso.acme.example.com");
  QKSettingsStore::shared().setSettingSSOLoginType("sso_redirect");
  auto screen = std::make_shared<QKEnterpriseSettingControllerVersionPublic>(qktest::processUser());
  navigation_ = std::make_shared<platform::UINavigationController>(
      std::make_shared<platform::UIViewController>());
  navigation_->pushViewController(screen, false);
  settingsWindow_ = std::make_shared<platform::UIWindow>();
  settingsWindow_->setRootViewController(navigation_);
  settingsWindow_->makeKeyAndVisible();
  settingsWindow_->layoutIfNeeded();
  // Three rows while the switch is on; turning it off later leaves one.
  ASSERT_EQ(screen->enterpriseCells().size(), 3u);
  EXPECT_EQ(screen->enterpriseCodeCell()->text(), "acme");
  // Both a code and an address are stored, and the code wins: the address row stays empty.
  EXPECT_EQ(screen->enterpriseHostCell()->text(), "") << "only one of the two is filled";
  EXPECT_EQ(platform::writeViewPNG(*settingsWindow_, ::testing::TempDir() + "/enterprise-public.png", 2),
            std::nullopt);

  // An unknown code: the server's error, and nothing changes.
  QKHUDHelper::resetToastRecordForTesting();
  screen->enterpriseCodeCell()->setText("nobody");
  screen->confirmBarButtonTaped();
  ASSERT_TRUE(qktest::pumpUntil([] { return QKHUDHelper::lastToastMessage().has_value(); }));
  EXPECT_EQ(navigation_->topViewController(), screen);
  EXPECT_EQ(QKSettingsStore::shared().settingEnterpriseCode(), "acme");

  // No code, an address: stored, and the screen stays.
  screen->enterpriseCodeCell()->setText("");
  screen->enterpriseHostCell()->setText("https://login.acme.example.com");
  screen->confirmBarButtonTaped();
  // No pumping comes before this check, so an address without a code must be stored within the tap
  // itself.
  EXPECT_EQ(QKSettingsStore::shared().settingEnterpriseAuthenticateServerAddress(),
            "https://login.acme.example.com");
  EXPECT_EQ(navigation_->topViewController(), screen);

  // Neither: the toast asks for a code.
  screen->enterpriseHostCell()->setText("");
  // Emptying the field does not erase the stored address, which the last part of the test still
  // finds.
  screen->confirmBarButtonTaped();
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), std::optional<std::string>("Enter the enterprise code"));

  // Switched off: code and sign-on kind cleared, the address kept, back.
  ASSERT_TRUE(qktest::tapSwitch(screen->enterpriseSettingEnableCell()->switchCtrol()));
  // The rows go as soon as the switch is tapped, before confirm.
  EXPECT_EQ(screen->enterpriseCells().size(), 1u);
  screen->confirmBarButtonTaped();
  EXPECT_FALSE(QKSettingsStore::shared().settingEnterpriseAuthenticated());
  EXPECT_EQ(QKSettingsStore::shared().settingEnterpriseCode(), "");
  // A missing value and an empty one both count as cleared.
  EXPECT_EQ(QKSettingsStore::shared().settingSSOLoginType().value_or(""), "");
  EXPECT_EQ(QKSettingsStore::shared().settingEnterpriseAuthenticateServerAddress(),
            "https://login.acme.example.com");
  ASSERT_TRUE(qktest::pumpUntil([&] { return navigation_->topViewController() != screen; }));
}

// The alias names the same class, but GoogleTest groups tests by the name written in TEST_P. This
// line therefore runs just the tests declared under the alias, with the public edition.
INSTANTIATE_TEST_SUITE_P(Public,
                         QKPublicEnterpriseSettingTest,
                         ::testing::Values(qktest::RefEdition::Public),
                         qktest::editionTestName);

// Runs the tests declared under the class's own name, with the private edition.
INSTANTIATE_TEST_SUITE_P(Private,
                         QKEnterpriseSettingControllerTest,
                         ::testing::Values(qktest::RefEdition::Private),
                         qktest::editionTestName);

}  // namespace
