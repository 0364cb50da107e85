// The web container's view with the web engine behind it, in a window on
// the X display: what a page asks is answered by the person through the
// app's own alert.

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/values/QKLocalizedString.h"
#include "messages/web/QKWebView.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/display/SDLDisplay.h"
#include "platform/web/engine/WebKitEngine.h"
#include "testing/AlertTesting.h"
#include "testing/UITestSupport.h"
#include "testing/refserver/RefServer.h"

namespace {

using namespace std::chrono_literals;

class QKWebViewEngineTest : public qktest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    // Skips before anything is opened. gtest still runs TearDown after a skip, so that code is
    // also reached with no display and no started server.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (scripts/test starts an Xvfb)";
    // The process id keeps test runs side by side from sharing a folder that TearDown deletes.
    captures_ = std::filesystem::path(::testing::TempDir()) / ("web-view-captures-" + std::to_string(getpid()));
    auto error =
        platform::SDLDisplay::open({.title = "Web view test", .captureFolder = captures_, .videoDriver = "x11"});
    ASSERT_FALSE(error) << error->message;
    display_ = platform::SDLDisplay::current();
    ASSERT_TRUE(platform::WebKitEngine::install());
    // The timer lets "asking" get into the page first. confirm() holds the script until it is
    // answered, so the text changes only afterwards, to "answer true" or "answer false".
    server_.route("GET", "/ask", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(
          "<p id=t>asking</p><script>setTimeout(() => {"
          " document.getElementById('t').textContent = 'answer ' + confirm('Delete the draft?'); });</script>",
          "text/html; charset=utf-8");
    });
    ASSERT_TRUE(server_.start());
  }
  void TearDown() override {
    // The view goes before the display it is drawn on is closed.
    webView_.reset();
    platform::SDLDisplay::close();
    std::filesystem::remove_all(captures_);
    server_.stop();
    UITest::TearDown();
  }

  bool runUntil(const std::function<bool()>& condition) { return display_->runUntil(condition, 20s); }
  // Compares whole drawn runs of text, so it tells what is on the screen and not merely what the
  // document holds.
  bool shows(const std::string& text) const {
    for (const auto& drawn : webView_->drawnTexts()) {
      if (drawn.text == text) return true;
    }
    return false;
  }

  platform::SDLDisplay* display_ = nullptr;
  std::filesystem::path captures_;
  qktest::RefServer server_;
  std::shared_ptr<QKWebView> webView_;
};

// With no owner's UI delegate, a page's confirm() shows the two-button
// alert; "determine" gives the page yes, Cancel no.
TEST_F(QKWebViewEngineTest, APagesConfirmGetsThePersonsAnswer) {
  struct Case {
    size_t tapped;  // the alert's button
    const char* seen;
  };
  // Button 1 is "determine" and makes confirm() return true; button 0 is Cancel and makes it
  // return false.
  const Case cases[] = {{1, "answer true"}, {0, "answer false"}};
  auto root = controller("root");
  show(root);
  webView_ = QKWebView::initWithFrame(root->view()->bounds());
  root->view()->addSubview(webView_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seen);
    // Loading again puts "asking" back, so the first round's answer cannot satisfy the second.
    webView_->loadRequest(platform::NSURL::URLWithString(server_.url("/ask")));
    std::shared_ptr<platform::UIAlertController> alert;
    // The assignment inside the condition keeps the alert that ended the wait for the checks
    // below.
    ASSERT_TRUE(runUntil([&] { return (alert = qktest::presentedAlertController()) != nullptr; }));
    EXPECT_EQ(alert->title(), QKUnity::getLocalizedString("prompt"));
    EXPECT_EQ(alert->message(), "Delete the draft?");
    // Fatal, because the next lines index both buttons.
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[0]->title(), QKUnity::getLocalizedString("Cancel"));
    EXPECT_EQ(alert->actions()[1]->title(), QKUnity::getLocalizedString("determine"));
    EXPECT_FALSE(shows(c.seen));  // the page waits for the person
    ASSERT_TRUE(qktest::chooseAlertAction(c.tapped));
    ASSERT_TRUE(runUntil([&] { return shows(c.seen); })) << webView_->visibleText();
    // The alert has to be gone before the next round, whose wait would otherwise find this old
    // one.
    ASSERT_TRUE(runUntil([&] { return qktest::presentedAlertController() == nullptr; }));
  }
}

}  // namespace
