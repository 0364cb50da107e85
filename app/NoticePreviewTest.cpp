// A notice of the public edition's message box page, posted through the
// received-link bridge: the bridge fetches the notice's detail and hands the
// notice to the messages service by name, which shows it in the pop-up.

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>

#include "links/web/QKDeliveryWebViewHandler.h"
#include "messages/QKAnnouncementView.h"
#include "messages/model/notice/QKNoticeModels.h"
#include "messages/web/container/QKWebViewController.h"
#include "platform/foundation/NSURL.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/Edition.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/refserver/RefWebPages.h"

namespace notice_preview_test {
namespace {

using qktest::RefEdition;

// The fixture keeps a window of its own around a navigation controller. Tests push the web
// container there and find the pop-up among the window's direct subviews.
class NoticePreviewTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    qktest::serveWebPages(server());
    // The server's answer carries only a title and an HTML body. The test expects both in the
    // pop-up, the body turned into plain text.
    server().route("GET", "/notice/get/7", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(R"({"title":"Maintenance on Saturday","body":"<p>Read-only from <b>22:00</b>.</p>"})",
                           "application/json");
    });
    root_ = std::make_shared<platform::UIViewController>();
    navigation_ = std::make_shared<platform::UINavigationController>(root_);
    window_ = std::make_shared<platform::UIWindow>();
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    // The window is given up first, before the base fixture takes down what SetUp built on.
    window_.reset();
    FacadeWireTest::TearDown();
  }

  // The message box page in the container, with the bridge.
  std::shared_ptr<QKWebViewControllerVersionPublic> openMessageBox() {
    // Style, cookies, address and bridge are all set before the push, because the page may start
    // to load as soon as the screen is shown.
    auto screen = std::make_shared<QKWebViewControllerVersionPublic>(qktest::processUser());
    screen->setNavBarStyle(1);
    screen->setShareUserCookies(true);
    screen->setRequestURL(platform::NSURL::URLWithString(server().url(qktest::kWebMessageBoxPath)));
    screen->addHandler(std::make_shared<QKDeliveryWebViewHandler>(qktest::processUser()));
    navigation_->pushViewController(screen, false);
    qktest::pumpUntilIdle();
    // The web view exists only some time after the push, so hasWebView is asked before webView()
    // is used. EXPECT is used because ASSERT can't stand in a function that returns a value.
    EXPECT_TRUE(qktest::pumpUntil([&] { return screen->hasWebView() && !screen->webView()->isLoading(); }));
    qktest::pumpUntilIdle();
    return screen;
  }
  std::shared_ptr<QKAnnouncementView> shownPopUp() {
    // Only direct subviews of the window are looked at. Null means that no pop-up is shown, which
    // the test uses both to wait for one and to prove that there is none.
    for (const auto& view : window_->subviews()) {
      if (auto popUp = std::dynamic_pointer_cast<QKAnnouncementView>(view)) return popUp;
    }
    return nullptr;
  }

  std::shared_ptr<platform::UIViewController> root_;
  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<platform::UIWindow> window_;
};

TEST_P(NoticePreviewTest, APostedNoticeOpensItsDetailInThePopUp) {
  auto screen = openMessageBox();
  auto& view = *screen->webView();
  // The raw string is closed after the opening quote of the url value, so that the server's
  // address can be put in; the last piece closes that quote and the object.
  const std::string notice = R"({"category":"notice","content":"The service pauses","operator_name":"admin","url":")" +
                             server().url("/notice/get/7") + R"("})";
  ASSERT_TRUE(view.receiveScriptMessage("filePreview", notice));
  // The bridge takes the message at once, but the pop-up appears only after the detail has been
  // fetched, so the test has to wait for it.
  ASSERT_TRUE(qktest::pumpUntil([&] { return shownPopUp() != nullptr; }));
  auto popUp = shownPopUp();
  window_->layoutIfNeeded();
  EXPECT_EQ(popUp->announcementTitleLabel()->text(), "Maintenance on Saturday");
  ASSERT_TRUE(popUp->announcementContentTextView()->attributedText());
  // The bold tags vanish and the end of the paragraph becomes the newline after the full stop.
  EXPECT_EQ(popUp->announcementContentTextView()->attributedText()->string(), "Read-only from 22:00.\n");
  // Category and operator name stand only in the posted message, not in the fetched detail, so
  // these checks show that both sources reach the model.
  ASSERT_TRUE(popUp->noticeModel());
  EXPECT_EQ(popUp->noticeModel()->category, "notice");
  EXPECT_EQ(popUp->noticeModel()->operator_name, "admin");
  // The detail was asked for with the session.
  ASSERT_FALSE(server().requestsTo("/notice/get/7").empty());
  EXPECT_EQ(server().requestsTo("/notice/get/7").back().cookie("X-VANTOR-SESS-ID"), session_.id);
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/notice-from-the-message-box.png", 2),
            std::nullopt);
  // The first pop-up has to leave the window, or the last check would find it again.
  popUp->removeFromSuperview();

  // A change notice opens nothing.
  ASSERT_TRUE(view.receiveScriptMessage("filePreview", R"({"category":"change","url":"/notice/get/7"})"));
  // Running until idle gives a pop-up the time to appear, so that its absence means something.
  qktest::pumpUntilIdle();
  EXPECT_FALSE(shownPopUp());
}

INSTANTIATE_TEST_SUITE_P(Editions, NoticePreviewTest, testing::Values(RefEdition::Public), qktest::editionTestName);

}  // namespace
}  // namespace notice_preview_test
