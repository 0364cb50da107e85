// The pages the app's screens open, in the app's own web container against
// the reference server: each loads and shows itself in the window.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/framework/QKMAppDelegate.h"
#include "messages/web/container/QKWebViewController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "shell/QKProtocolPolicyController.h"
#include "testing/Edition.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/refserver/RefWebPages.h"

namespace webpagestest {
namespace {

using qktest::RefEdition;

// Pages are opened by the app's own navigation, which looks for the app delegate's window. The
// fixture therefore gives its window to a delegate and makes that the application's, for as long
// as the test runs.
class WebPagesTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    qktest::serveWebPages(server());
    root_ = std::make_shared<platform::UIViewController>();
    navigation_ = std::make_shared<platform::UINavigationController>(root_);
    window_ = std::make_shared<platform::UIWindow>();
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    // The navigator pushes onto the app's window.
    appDelegate_->setWindow(window_);
    platform::UIApplication::sharedApplication().setDelegate(appDelegate_);
  }
  void TearDown() override {
    // The shared application outlives the fixture, so it has to let go of the delegate before the
    // fixture's objects disappear.
    platform::UIApplication::sharedApplication().setDelegate(nullptr);
    window_.reset();
    FacadeWireTest::TearDown();
  }
  // Returns the web page on top once it has loaded and has text. The result of the wait is not
  // passed on: if another screen is on top the page is null, so callers check it.
  std::shared_ptr<QKWebViewController> shownPage() {
    std::shared_ptr<QKWebViewController> page;
    qktest::pumpUntil([&] {
      // The top controller is fetched anew in each poll, because the push may happen only after
      // the waiting has begun.
      page = std::dynamic_pointer_cast<QKWebViewController>(navigation_->topViewController());
      return page && page->hasWebView() && !page->webView()->isLoading() && !page->webView()->pageText().empty();
    });
    qktest::pumpUntilIdle();
    return page;
  }

  std::shared_ptr<platform::UIViewController> root_;
  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<QKMAppDelegate> appDelegate_ = std::make_shared<QKMAppDelegate>();
};

// The agreement and policy screen's two rows open their pages; back
// returns to the screen.
TEST_P(WebPagesTest, ThePolicyPagesOpenInTheContainer) {
  // The kind picks the page in userAgreement; the title is what that page must show; the picture
  // names the snapshot.
  struct Row {
    long kind;
    const char* title;
    const char* picture;
  };
  const Row rows[] = {{0, "Privacy policy", "web-page-privacy"}, {1, "Service agreement", "web-page-agreement"}};
  for (const auto& row : rows) {
    // Both rows run through the same lines, so a failure has to say which row it belongs to.
    SCOPED_TRACE(row.title);
    auto policies = std::make_shared<QKProtocolPolicyController>(qktest::processUser());
    navigation_->pushViewController(policies, false);
    qktest::pumpUntilIdle();
    policies->userAgreement(row.kind);
    auto page = shownPage();
    ASSERT_TRUE(page);
    EXPECT_NE(page->webView()->visibleText().find(row.title), std::string::npos) << page->webView()->visibleText();
    // The title must appear in the page's text and also as the container's own title.
    EXPECT_EQ(page->title(), row.title);
    window_->layoutIfNeeded();
    EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/" + row.picture + ".png", 2), std::nullopt);
    page->popBack();
    // The very same screen must come back, not just one of its kind.
    ASSERT_TRUE(qktest::pumpUntil([&] { return navigation_->topViewController() == policies; }));
    // The next row begins again from the root, with a policy screen of its own.
    navigation_->popToRootViewControllerAnimated(false);
    qktest::pumpUntilIdle();
  }
}

INSTANTIATE_TEST_SUITE_P(Editions, WebPagesTest, testing::Values(RefEdition::Private, RefEdition::Public),
                         qktest::editionTestName);

}  // namespace
}  // namespace webpagestest
