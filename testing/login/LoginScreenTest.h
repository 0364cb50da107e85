#pragma once

// For the tests of the login screens: the private edition's facade against
// a reference server, the app's login-screen wiring, a window of the app
// delegate, and stand-ins for the screens these open (home, settings, the
// web container). Test code only.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/login/QKUserLoginViewControllerVersionPrivate.h"
#include "account/login/QKLoginMoreHelper.h"
#include "account/manager/QKLoginUserManager.h"
#include "account/session/QKLoginModel.h"
#include "app/framework/QKMAppDelegate.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediator.h"
#include "app/framework/QKMediatorObject.h"
#include "messages/web/QKBaseWebViewHandler.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIWindow.h"
#include "platform/web/WKWebView.h"
#include "server/api/QKDomainManager.h"
#include "server/requests/QKSessionItems.h"
#include "testing/Edition.h"
#include "testing/Preferences.h"
#include "app/framework/QKMContext.h"
#include "app/framework/QKMediatorString.h"
#include "shell/QKEnterpriseSettingController.h"
#include "shell/QKHomeViewController.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/wiring/AppSources.h"
#include "ui/screens/QKHUDHelper.h"

namespace login_screen_testing {

// What the stand-ins were asked, in order.
inline std::vector<std::string>& opened() {
  static std::vector<std::string> calls;
  return calls;
}

// The home screen's stand-in.
class HomeStandIn : public platform::UIViewController,
                    public virtual QKHomeViewControllerProtocolVersionPrivate,
                    public virtual QKHomeViewControllerProtocolVersionPublic {
  QK_OBJECT(HomeStandIn)

 public:
  std::string currentVersion() const override { return "Default"; }
};

class SettingStandIn : public platform::UIViewController,
                       public virtual QKEnterpriseSettingControllerProtocolVersionPrivate,
                       public virtual QKEnterpriseSettingControllerProtocolVersionPublic {
  QK_OBJECT(SettingStandIn)

 public:
  std::string currentVersion() const override { return "Default"; }
};

// The web container's stand-in: a screen with the headless web view that
// loads the page and hands the page's messages to the handlers.
class WebStandIn : public platform::UIViewController, public virtual QKWebViewControllerProtocol {
  QK_OBJECT(WebStandIn)

 public:
  std::string currentVersion() const override { return "Default"; }
  std::shared_ptr<platform::NSURL> requestURL() const override { return url_; }
  void setRequestURL(std::shared_ptr<platform::NSURL> url) override { url_ = std::move(url); }
  long navBarStyle() const override { return style_; }
  void setNavBarStyle(long style) override { style_ = style; }
  void setNavBarTitle(std::optional<std::string>) override {}
  void setShareUserCookies(bool) override {}
  void addHandler(const std::shared_ptr<QKBaseWebViewHandler>& handler) override {
    handler->setWebViewController(sharedAs<WebStandIn>());
    handler->addJsListnerWithUserContentController(*webView_->userContentController());
    if (auto items = handler->addBarButtonItems())
      navigationItem()->setRightBarButtonItem(items->empty() ? nullptr : items->front());
    handlers_.push_back(handler);
  }
  void popBack() override {
    opened().push_back("web popBack");
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(false);
  }
  void viewDidLoad() override {
    platform::UIViewController::viewDidLoad();
    view()->addSubview(webView_);
    if (url_) webView_->loadRequest(url_);
  }
  const std::shared_ptr<platform::WKWebView>& webView() const { return webView_; }
  const std::vector<std::shared_ptr<QKBaseWebViewHandler>>& handlers() const { return handlers_; }

 private:
  std::shared_ptr<platform::NSURL> url_;
  long style_ = -1;
  std::shared_ptr<platform::WKWebView> webView_ = std::make_shared<platform::WKWebView>();
  std::vector<std::shared_ptr<QKBaseWebViewHandler>> handlers_;
};

// Whether a screen is the home screen or the server settings screen: the
// shell's own screens where the app registered them first, else the stand-ins.
inline bool isHomeScreen(const platform::ObjectPtr& screen) {
  return screen && platform::Runtime::conformsTo(screen, "QKHomeViewControllerProtocol");
}
inline bool isSettingScreen(const platform::ObjectPtr& screen) {
  return screen && platform::Runtime::conformsTo(screen, "QKEnterpriseSettingControllerProtocol");
}

class LoginScreenTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    qktest::useAppSources<qktest::SourceOwner::settings, qktest::SourceOwner::loginScreens>();
    platform::UIApplication::resetForTesting();
    delegate_ = std::make_shared<QKMAppDelegate>();
    delegate_->setWindow(std::make_shared<platform::UIWindow>());
    platform::UIApplication::sharedApplication().setDelegate(delegate_);
    const std::pair<const char*, const char*> services[] = {
        {"QKAuthorizeServiceProtocol", "QKAuthorizeServiceVersionPrivate"},
        {"QKUserLoginViewControllerProtocol", "QKUserLoginViewControllerVersionPrivate"},
        {"QKHomeViewControllerProtocol", "HomeStandIn"},
        {"QKEnterpriseSettingControllerProtocol", "SettingStandIn"},
        {"QKWebViewControllerProtocol", "WebStandIn"},
    };
    // The app's own classes may already be bound (the shell is linked in):
    // the stand-ins take their place.
    for (const auto& [protocol, cls] : services) {
      // A stand-in also takes the place of the edition's own class.
      const bool standIn = std::string_view(cls).ends_with("StandIn");
      for (const char* edition : {"", "VersionPrivate", "VersionPublic"}) {
        if (!standIn && *edition) continue;
        const auto bound = platform::Runtime::protocolNamed(std::string(protocol) + edition);
        if (!bound) continue;
        QKMServiceManager::sharedManager().rebindServiceForTesting(
            bound, platform::Runtime::classNamed(cls));
      }
    }
    clearLogin();
    opened().clear();
    QKHUDHelper::resetToastRecordForTesting();
  }

  void TearDown() override {
    qktest::pumpUntilIdle();
    if (delegate_->window()) delegate_->window()->setRootViewController(nullptr);
    clearLogin();
    platform::UIApplication::resetForTesting();
    FacadeWireTest::TearDown();
  }

  void clearLogin() {
    qktest::clearStandardPreferences();
    QKLoginMoreHelper::shareInstance().store(std::nullopt);
    QKLoginMoreHelper::shareInstance().setIsFromLogout(false);
    QKSessionItems::write(QKLoginUserManager::kAutoLoginSessionItem, std::nullopt);
    QKSessionItems::write(QKSessionItems::kCsrfString, std::nullopt);
    QKLoginModel::shardStance().userName.reset();
    QKLoginModel::shardStance().isLogin.reset();
  }

  // The login screen as the window root inside a navigation controller,
  // after its appearance has reloaded the server's directory domains.
  std::shared_ptr<QKUserLoginViewControllerVersionPrivate> showLogin() {
    auto screen = std::dynamic_pointer_cast<QKUserLoginViewControllerVersionPrivate>(
        QKMediator::sharedInstance().serviceWithProtocolString("QKUserLoginViewControllerProtocol"));
    EXPECT_TRUE(screen);
    if (!screen) return nullptr;
    bool reloaded = false;
    platform::NSNotificationCenter::defaultCenter().addObserver(
        &reloaded, QKDomainManager::kReloadDataNotification,
        [&reloaded](const platform::NSNotification&) { reloaded = true; });
    auto navigation = std::make_shared<platform::UINavigationController>(screen);
    window()->setRootViewController(navigation);
    window()->makeKeyAndVisible();
    window()->layoutIfNeeded();
    EXPECT_TRUE(qktest::pumpUntil([&] { return reloaded; }));
    platform::NSNotificationCenter::defaultCenter().removeObserver(&reloaded);
    qktest::pumpUntilIdle();
    window()->layoutIfNeeded();
    return screen;
  }

  const std::shared_ptr<platform::UIWindow>& window() const { return delegate_->window(); }

  // The screen the window shows: the root, or the top of its stack.
  std::shared_ptr<platform::UIViewController> shownScreen() const {
    auto root = window()->rootViewController();
    if (auto navigation = std::dynamic_pointer_cast<platform::UINavigationController>(root))
      return navigation->topViewController();
    return root;
  }

  void offerDomains() {
    server().setState("configs", Json::array({{{"name", "domain_login_enable"}, {"value", "1"}}}));
    server().setState("domains", Json::array({{{"dnName", "Head office"}, {"timesid", "sid-head"}},
                                              {{"dnName", "Lab"}, {"timesid", "sid-lab"}}}));
  }

  std::shared_ptr<QKMAppDelegate> delegate_;
};

}  // namespace login_screen_testing
