/*
 * Drives a real web view against a local HTTP server, with one object serving as both the
 * estimator's proxy and its progress delegate. The first load is approved and runs to its end; the
 * second is refused. The checks compare the recorded calls in order.
 */
#include "platform/web/WebViewProgress.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/web/UIWebView.h"
#include "testing/LocalHTTPServer.h"
#include "testing/RunLoop.h"

namespace {

using platform::UIWebView;

// The screen behind the estimator: approves by the address and records.
struct Screen : platform::UIWebViewDelegate, platform::WebViewProgressDelegate {
  std::vector<std::string> heard;
  std::vector<float> progress;
  bool webView(UIWebView&, const platform::NSURLRequest& request, platform::UIWebViewNavigationType) override {
    heard.push_back("approve " + request.URL()->path().value_or(""));
    return request.URL()->path() != "/refused";
  }
  void webViewDidStartLoad(UIWebView&) override { heard.push_back("start"); }
  void webViewDidFinishLoad(UIWebView&) override { heard.push_back("finish"); }
  void webView(UIWebView&, const platform::Error&) override { heard.push_back("fail"); }
  void webViewProgress(platform::WebViewProgress&, float value) override { progress.push_back(value); }
};

// The estimator forwards every call to the screen and tells it the load's
// progress; a load the screen refuses never starts.
TEST(WebViewProgressTest, TheEstimatorForwardsAndReportsProgress) {
  qktest::LocalHTTPServer server;
  ASSERT_TRUE(server.start());
  server.get("/page", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("<p>old page</p>", "text/html");
  });
  // The estimator holds both delegates weakly, so this pointer is what keeps the screen alive
  // through the test.
  auto screen = std::make_shared<Screen>();
  auto estimator = std::make_shared<platform::WebViewProgress>();
  estimator->setWebViewProxyDelegate(screen);
  estimator->setProgressDelegate(screen);
  auto view = std::make_shared<UIWebView>(platform::CGRect{{0, 0}, {320, 200}});
  view->setDelegate(estimator);

  view->loadRequest(platform::NSURLRequest::requestWithURL(platform::NSURL::URLWithString(server.url("/page"))));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !view->isLoading(); }));
  // Lets callbacks still queued after loading ends run before the lists are compared.
  qktest::pumpUntilIdle();
  EXPECT_EQ(screen->heard, (std::vector<std::string>{"approve /page", "start", "finish"}));
  // The approval's reset to 0 is not recorded, since progress already stands at 0 and an unchanged
  // value is not reported.
  EXPECT_EQ(screen->progress, (std::vector<float>{0.1f, 1.0f}));
  // Position 0 means the visible text begins with the page's words.
  EXPECT_EQ(view->pageView()->visibleText().find("old page"), 0u);

  screen->heard.clear();
  view->loadRequest(platform::NSURLRequest::requestWithURL(platform::NSURL::URLWithString(server.url("/refused"))));
  // A refused load brings no finish to wait for, so the loop runs until idle instead.
  qktest::pumpUntilIdle();
  EXPECT_EQ(screen->heard, (std::vector<std::string>{"approve /refused"}));
  EXPECT_FALSE(view->isLoading());
}

}  // namespace
