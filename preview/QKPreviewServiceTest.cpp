/*
 * Drives the preview service with a ready response for a delivery-URL file and checks what it puts
 * on screen. A double stands in for the web container and records the two settings made on it,
 * while the fixture supplies the window, the navigation stack and the app delegate. The web
 * screen's protocol is registered and bound to the double before the request is handled, because
 * the service finds the container by that name. The result is read back from the root stack
 * through the presented navigation controller to its top controller.
 */
#include "preview/QKPreviewService.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/framework/QKMAppDelegate.h"
#include "app/framework/QKMServiceProtocol.h"
#include "files/model/QKFileListModel.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "preview/QKPreviewHelper.h"
#include "preview/QKPreviewRequest.h"
#include "preview/QKPreviewResponse.h"
#include "preview/QKWebPageStyleProtocol.h"
#include "testing/ServiceBinding.h"
#include "testing/UITestSupport.h"
#include "testing/facade/HandedUser.h"

namespace preview_service_test {

// The in-app web container, as far as the preview service sets it up.
class WebContainerDouble : public platform::UIViewController,
                           public virtual QKMServiceProtocol,
                           public virtual QKWebPageStyleProtocol {
  QK_OBJECT(WebContainerDouble)

 public:
  std::string currentVersion() const override { return "Default"; }
  void setNavBarStyle(long style) override { navBarStyle = style; }
  void setShareUserCookies(bool share) override { shareUserCookies = share; }

  // Optional, so that a setter that was never called (empty) can be told from one called with 0 or
  // false.
  std::optional<long> navBarStyle;
  std::optional<bool> shareUserCookies;
};
// The test's binding names this class by the string "WebContainerDouble", so the two names must
// change together.
QK_CLASS(WebContainerDouble, platform::UIViewController);

// The protocol, made here when no part of this program declares it.
void registerProtocol(const std::string& name) {
  if (platform::Runtime::protocolNamed(name)) return;
  platform::Runtime::registerProtocol(platform::ProtocolInfo(name, {"QKMServiceProtocol"}));
}

// The app's window showing a stack, which the navigator presents over.
class QKPreviewServiceTest : public qktest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    root_ = std::make_shared<platform::UINavigationController>(
        std::make_shared<platform::UIViewController>());
    window_ = show(root_);
    delegate_->setWindow(window_);
    platform::UIApplication::sharedApplication().setDelegate(delegate_);
  }
  void TearDown() override {
    // The application object is shared by the whole process, so this test's delegate is taken off
    // before the fixture that owns it goes.
    platform::UIApplication::sharedApplication().setDelegate(nullptr);
    UITest::TearDown();
  }

  std::shared_ptr<platform::UINavigationController> root_;
  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<QKMAppDelegate> delegate_ = std::make_shared<QKMAppDelegate>();
};

// A share link's file opens in the web container, presented with the
// session's cookies shared and its bar shown.
TEST_F(QKPreviewServiceTest, AShareLinkFileOpensInTheWebContainerWithTheSessionsCookies) {
  registerProtocol(QKPreviewServiceVersionPrivate::kWebScreen);
  qktest::ServiceBinding web(QKPreviewServiceVersionPrivate::kWebScreen, "WebContainerDouble");
  auto response = std::make_shared<QKPreviewResponse>();
  response->isSucceed = true;
  response->previewFileType = QKPreviewFileTypeDeliveryURL;
  auto service = std::make_shared<QKPreviewServiceVersionPrivate>(qktest::processUser());
  service->handlePreviewRequest(
      std::make_shared<QKPreviewRequest>(std::make_shared<QKFileListModel>()), response, nullptr);

  // Read straight after the call with no wait, so the container has to be presented by the time
  // handlePreviewRequest returns.
  auto presented =
      std::dynamic_pointer_cast<platform::UINavigationController>(root_->presentedViewController());
  ASSERT_TRUE(presented) << "nothing was presented";
  auto container = std::dynamic_pointer_cast<WebContainerDouble>(presented->topViewController());
  ASSERT_TRUE(container);
  EXPECT_EQ(container->shareUserCookies, std::optional<bool>(true));
  // Style 0 is the shown bar. An empty optional would not equal it, so this also fails when the
  // style was never set.
  EXPECT_EQ(container->navBarStyle, std::optional<long>(0));
}

}  // namespace preview_service_test
