/*
 * Runs the older web view headlessly with a delegate that records and refuses, pumping the main
 * queue by hand because script answers and page loads arrive later. The tests cover the order and
 * dropping of answers, the markup of a page given as text, and the delegate's say over
 * navigations.
 */
#include "platform/web/UIWebView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSURLRequest.h"
#include "testing/RunLoop.h"

namespace {

// Records what the page asks and refuses what is not its own.
class PageGate : public platform::UIWebViewDelegate {
 public:
  bool webView(platform::UIWebView&, const platform::NSURLRequest& request, platform::UIWebViewNavigationType) override {
    // Noted before the verdict, so refused addresses are listed too.
    asked.push_back(request.URL() ? request.URL()->absoluteString() : "");
    return allow;
  }
  void webViewDidFinishLoad(platform::UIWebView&) override { ++finished; }
  std::vector<std::string> asked;
  bool allow = false;
  int finished = 0;
};

}  // namespace

TEST(UIWebViewTest, AnswersComeLaterAndInOrder) {
  auto view = std::make_shared<platform::UIWebView>();
  // Echoes the script behind "=", so each answer shows which script it belongs to: "a" gives "=a".
  view->setScriptEngine([](platform::UIWebView&, const std::string& script) { return "=" + script; });
  std::vector<std::string> heard;
  view->evaluateJavaScript("a", [&](const std::string& value) { heard.push_back(value); });
  // Asked without a callback: it must appear among the evaluated scripts but leave no gap or entry
  // in what was heard.
  view->evaluateJavaScript("b");
  view->evaluateJavaScript("c", [&](const std::string& value) { heard.push_back(value); });
  EXPECT_TRUE(heard.empty()) << "no answer inside the call";
  qktest::pumpUntilIdle();
  EXPECT_EQ(heard, (std::vector<std::string>{"=a", "=c"}));
  EXPECT_EQ(view->evaluatedScripts(), (std::vector<std::string>{"a", "b", "c"}));

  // An answer after the view went is dropped.
  bool late = false;
  view->evaluateJavaScript("d", [&](const std::string&) { late = true; });
  // Drops the only strong reference while the answer to "d" is still queued.
  view.reset();
  qktest::pumpUntilIdle();
  EXPECT_FALSE(late);
}

TEST(UIWebViewTest, APageGivenAsTextLoadsAndKnowsItsMarkup) {
  auto view = std::make_shared<platform::UIWebView>();
  auto gate = std::make_shared<PageGate>();
  view->setDelegate(gate);
  view->loadHTMLString("<!DOCTYPE html><html lang=\"en\"><head></head><body><p>x</p></body></html>",
                       platform::NSURL::URLWithString("app-page://page/"));
  // The gate still refuses everything at this point, yet the load must finish: a page handed over
  // as text is not stopped by the delegate.
  ASSERT_TRUE(qktest::pumpUntil([&] { return gate->finished == 1; }));
  std::string markup;
  view->evaluateJavaScript("document.documentElement.innerHTML", [&](const std::string& value) { markup = value; });
  // Starts as "unset" so that an empty answer can be told from a callback that never ran.
  std::string other = "unset";
  view->evaluateJavaScript("window.x", [&](const std::string& value) { other = value; });
  qktest::pumpUntilIdle();
  EXPECT_EQ(markup, "<head></head><body><p>x</p></body>");
  EXPECT_EQ(other, "");
}

TEST(UIWebViewTest, ThePagesNavigationsAreTheDelegatesToRefuse) {
  auto view = std::make_shared<platform::UIWebView>();
  auto gate = std::make_shared<PageGate>();
  view->setDelegate(gate);
  EXPECT_FALSE(view->pageStartsNavigation("keyup://key"));
  gate->allow = true;
  EXPECT_TRUE(view->pageStartsNavigation("https://example.test/a"));
  EXPECT_EQ(gate->asked, (std::vector<std::string>{"keyup://key", "https://example.test/a"}));
  view->setDelegate(std::weak_ptr<platform::UIWebViewDelegate>());
  EXPECT_TRUE(view->pageStartsNavigation("https://example.test/b")) << "without a delegate the page goes";
}
