// The pages the app's screens open, in the app's own web container, each
// rendered by the web engine in a window against the reference server,
// reached as a person reaches it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "account/login/QKUserLoginWebViewHandler.h"
#include "files/model/QKFileListModel.h"
#include "messages/web/container/QKWebViewController.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/ui/UIViewSnapshot.h"
#include "server/api/QKNetWork.h"
#include "shell/QKFileCreateService.h"
#include "shell/QKLaunchImageViewController.h"
#include "shell/QKPrivacyAgreementHelper.h"
#include "shell/QKSetting.h"
#include "testing/PixelTestSupport.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/HandedUser.h"
#include "testing/login/engine/LoginScreenEngineTest.h"
#include "testing/refserver/RefSignOnPage.h"
#include "testing/refserver/RefWebPages.h"
#include "ui/screens/QKEmptySet.h"

namespace app_web_pages_engine_test {

using login_screen_testing::LoginScreenEngineTest;

class WebPagesEngineTest : public LoginScreenEngineTest {
 protected:
  WebPagesEngineTest() : LoginScreenEngineTest("Web pages engine test") {}
  void SetUp() override {
    LoginScreenEngineTest::SetUp();
    if (!display_) return;
    qktest::serveSignOnPage(server());
    qktest::serveWebPages(server());
    // The app's own container, in place of the login tests' stand-in.
    for (const char* edition : {"", "VersionPrivate", "VersionPublic"}) {
      if (auto bound = platform::Runtime::protocolNamed(std::string("QKWebViewControllerProtocol") + edition))
        QKMServiceManager::sharedManager().rebindServiceForTesting(
            bound, platform::Runtime::classNamed(std::string("QKWebViewController") + edition));
    }
  }

  // The container the window shows once its page, drawn by the engine,
  // has finished and shows the text (the engine reads the texts as it
  // paints, before the end too).
  std::shared_ptr<QKWebViewController> shownPage(const std::string& text) {
    std::shared_ptr<QKWebViewController> page;
    const bool shown = runUntil([&] {
      page = std::dynamic_pointer_cast<QKWebViewController>(shownScreen());
      return page && page->hasWebView() && page->webView()->rendersThroughEngine() &&
             !page->webView()->isLoading() && shows(*page, text);
    });
    EXPECT_TRUE(shown) << text << " in " << (page ? page->webView()->visibleText() : "(no page)");
    return shown ? page : nullptr;
  }
  static bool shows(QKWebViewController& page, const std::string& text) {
    for (const auto& drawn : page.webView()->drawnTexts()) {
      if (drawn.text == text) return true;
    }
    return false;
  }
  // Once the engine's picture of the page has the text inked where the page
  // says it stands (it paints after the page has finished).
  void picture(QKWebViewController& page, const std::string& text, const std::string& name) {
    EXPECT_TRUE(runUntil([&] { return inked(page, text); })) << text;
    window()->layoutIfNeeded();
    EXPECT_EQ(platform::writeViewPNG(*window(), ::testing::TempDir() + "/" + name + ".png", 2), std::nullopt);
  }
  bool inked(QKWebViewController& page, const std::string& text) {
    window()->layoutIfNeeded();
    auto image = platform::snapshotView(*window(), 1);
    if (!image || !image->cgImage()) return false;
    for (const auto& drawn : page.webView()->drawnTexts()) {
      if (drawn.text != text) continue;
      const auto box = page.webView()->convertRectToView(drawn.frame, nullptr);
      return qktest::darkPixels(*image->cgImage(), static_cast<int>(box.minX()), static_cast<int>(box.minY()),
                                static_cast<int>(box.maxX()), static_cast<int>(box.maxY()), 100) > 10;
    }
    return false;
  }
  // A click on the page's text, as the window's mouse makes it.
  bool clickText(QKWebViewController& page, const std::string& text) {
    for (const auto& drawn : page.webView()->drawnTexts()) {
      if (drawn.text != text) continue;
      const platform::CGPoint middle{drawn.frame.midX(), drawn.frame.midY()};
      const auto point = page.webView()->convertPointToView(middle, nullptr);
      display_->input().press(point);
      display_->input().release(point);
      return true;
    }
    return false;
  }
  // The create menu's "from template" of a folder shown in a navigation
  // stack: the navigation and the folder's screen.
  std::pair<std::shared_ptr<platform::UINavigationController>, std::shared_ptr<platform::UIViewController>>
  openTemplateFromFolder() {
    QKSetting::setSettingServerAddress(server().baseURL());
    auto folderScreen = std::make_shared<platform::UIViewController>();
    folderScreen->setTitle("Documents");
    auto navigation = std::make_shared<platform::UINavigationController>(folderScreen);
    window()->setRootViewController(navigation);
    window()->makeKeyAndVisible();
    qktest::pumpUntilIdle();
    auto folder = std::make_shared<QKFileListModel>();
    folder->filePath = "/docs";
    folder->neid = "n1";
    folder->isDir = true;
    auto service = std::dynamic_pointer_cast<QKFileCreateService>(QKFileCreateServiceVersionPrivate::sharedInstance());
    EXPECT_TRUE(service);
    if (service) service->createFileItemWithType(7, folder);
    return {navigation, folderScreen};
  }

  static bool tapSheetAction(const std::shared_ptr<platform::UIViewController>& shown, const std::string& title) {
    auto sheet = std::dynamic_pointer_cast<platform::UIAlertController>(shown);
    if (!sheet) return false;
    for (const auto& action : sheet->actions()) {
      if (action->title() == title) return sheet->tapAction(action), true;
    }
    return false;
  }

};

// The login screen's more sheet opens the enterprise's sign-on page in the
// container; back returns, and the page that signs in hands the session
// over from its own script.
TEST_P(WebPagesEngineTest, TheEnterpriseSignOnPageOpensFromTheLoginScreenAndSignsIn) {
  QKLoginMoreHelper::shareInstance().store(Json::array({
      {{"name", "Enterprise page"}, {"serviceType", "sso"}, {"url", server().url(qktest::kSignOnPagePath)}},
      {{"name", "Signed-in page"},
       {"serviceType", "sso"},
       {"url", server().url(qktest::kSignOnPagePath) + "?user=" + server().options().demo.user}},
  }));
  auto login = showLogin();
  ASSERT_TRUE(login);
  ASSERT_TRUE(qktest::tap(login->moreLoginButton()));
  ASSERT_TRUE(tapSheetAction(login->presentedViewController(), "Enterprise page"));
  auto page = shownPage("Enterprise sign-in");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->currentVersion(), "VersionPrivate");
  EXPECT_EQ(page->title(), "");
  EXPECT_FALSE(page->navigationController()->isNavigationBarHidden());
  picture(*page, "Enterprise sign-in", "engine-enterprise-sign-on");
  page->popBack();
  ASSERT_TRUE(runUntil([&] { return shownScreen() == login; }));

  ASSERT_TRUE(qktest::tap(login->moreLoginButton()));
  ASSERT_TRUE(tapSheetAction(login->presentedViewController(), "Signed-in page"));
  ASSERT_TRUE(runUntil([&] { return login_screen_testing::isHomeScreen(shownScreen()); }));
  const auto stored = QKSessionItems::read(QKUserLoginWebViewHandler::kAutoLoginSessionItem);
  ASSERT_TRUE(stored);
  EXPECT_TRUE(server().session(*stored));
}

// The launch of an enterprise whose default login is its sign-on page:
// nobody to sign in, so the launch opens the login screen with the page
// over it.
TEST_P(WebPagesEngineTest, TheLaunchSignOnRoadOpensTheEnterprisesDefaultSignOnPage) {
  server().setState("more_login_configs",
                    {{"acme", Json::array({{{"name", "Company sign-on"},
                                            {"serviceType", "web"},
                                            {"url", server().url(qktest::kSignOnPagePath)},
                                            {"defaultLogin", true}}})}});
  QKPrivacyAgreementHelper::agree(QKSettingsStore::shared());
  QKSetting::setSettingServerAddress(server().baseURL());
  QKSettingsStore::shared().setSettingEnterpriseCode(std::string("acme"));
  window()->setRootViewController(
      std::make_shared<QKLaunchImageViewControllerVersionPrivate>(qktest::processUser()));
  window()->makeKeyAndVisible();
  auto page = shownPage("Enterprise sign-in");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->requestURL()->absoluteString(), server().url(qktest::kSignOnPagePath));
  ASSERT_EQ(page->navigationController()->viewControllers().size(), 2u);
  EXPECT_TRUE(std::dynamic_pointer_cast<QKUserLoginViewControllerVersionPrivate>(
      page->navigationController()->viewControllers().front()));
  picture(*page, "Enterprise sign-in", "engine-launch-sign-on");
  page->popBack();
  ASSERT_TRUE(runUntil(
      [&] { return std::dynamic_pointer_cast<QKUserLoginViewControllerVersionPrivate>(shownScreen()) != nullptr; }));
}

// Create-from-template: the catalogue page, signed in, with its own way
// back instead of the bar; its "toBack" returns to the folder.
TEST_P(WebPagesEngineTest, CreateFromTemplateOpensTheCatalogueAndItsBackReturns) {
  const auto opened = openTemplateFromFolder();
  const auto& navigation = opened.first;
  const auto& folderScreen = opened.second;
  auto page = shownPage("Folder templates");
  ASSERT_TRUE(page);
  EXPECT_TRUE(navigation->isNavigationBarHidden());
  // No fixed title: the page's own, as the engine read it (the engine may
  // tell of it after the load has finished).
  EXPECT_TRUE(runUntil([&] { return page->title() == "Folder templates"; })) << page->title();
  const auto asked = server().requestsTo(qktest::kWebFolderCatalogPath);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back().parameter("neid"), "n1");
  // The edition's cookies went with it.
  EXPECT_TRUE(asked.back().cookie("isMacEquipment"));
  picture(*page, "Folder templates", "engine-create-from-template");
  ASSERT_TRUE(clickText(*page, "toBack"));
  ASSERT_TRUE(runUntil([&] { return navigation->topViewController() == folderScreen; }));
  EXPECT_FALSE(navigation->isNavigationBarHidden());
}

// A page that cannot load leaves the empty state with Reload, and the bar
// to leave by; Reload loads it once the server answers again.
TEST_P(WebPagesEngineTest, AFailedPageShowsReloadAndReloadLoadsIt) {
  qktest::RefFault dropped;
  dropped.dropConnection = true;
  server().injectFault(qktest::kWebFolderCatalogPath, dropped, 1);
  const auto opened = openTemplateFromFolder();
  const auto& navigation = opened.first;
  std::shared_ptr<QKWebViewController> page;
  ASSERT_TRUE(runUntil([&] {
    page = std::dynamic_pointer_cast<QKWebViewController>(navigation->topViewController());
    return page && page->state() == QKBaseLoadingViewController::State::kEmptyCanReload;
  }));
  auto overlay = qk_emptySetView(*page);
  ASSERT_TRUE(overlay && overlay->canShowButton());
  // The page's own way back is not there: the bar is.
  EXPECT_FALSE(navigation->isNavigationBarHidden());
  window()->layoutIfNeeded();
  EXPECT_EQ(platform::writeViewPNG(*window(), ::testing::TempDir() + "/engine-failed-page.png", 2), std::nullopt);
  ASSERT_TRUE(qktest::tap(*overlay->button()));
  page = shownPage("Folder templates");
  ASSERT_TRUE(page);
  EXPECT_NE(page->state(), QKBaseLoadingViewController::State::kEmptyCanReload);
  EXPECT_TRUE(navigation->isNavigationBarHidden());
  picture(*page, "Folder templates", "engine-failed-page-reloaded");
}

INSTANTIATE_TEST_SUITE_P(Private, WebPagesEngineTest, ::testing::Values(qktest::RefEdition::Private),
                         qktest::editionTestName);

}  // namespace app_web_pages_engine_test
