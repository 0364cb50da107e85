#include "platform/web/engine/WebKitEngine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/display/SDLDisplay.h"
#include "platform/web/WKWebView.h"

namespace {

using namespace std::chrono_literals;

class FinishCounter : public platform::WKNavigationDelegate {
 public:
  void webViewDidFinishNavigation(platform::WKWebView&) override { ++finished; }
  int finished = 0;
};

// What the app does from its start to its end, in a process of its own: the
// window opens, the engine comes up and renders a page, and the page's screen
// is then parked (as the floating window parks a preview): off the window,
// held only by a static made before the engine's first page, when the loop
// returns and the app ends as it does: the engine, then the window, then
// exit() and the statics. The application holds its windows for the
// process's life, so a page left in one would never end at all.
bool showAPage(platform::UIWindow& window, std::shared_ptr<platform::UIViewController>& parked) {
  auto root = std::make_shared<platform::UIViewController>();
  window.setRootViewController(root);
  window.makeKeyAndVisible();
  platform::WKWebViewConfiguration configuration;
  configuration.ephemeral = true;
  auto view = std::make_shared<platform::WKWebView>(root->view()->bounds(), configuration);
  auto navigation = std::make_shared<FinishCounter>();
  view->setNavigationDelegate(navigation);
  root->view()->addSubview(view);
  view->loadHTMLString("<p id=t>still shown at the end</p>", nullptr);
  if (!platform::SDLDisplay::current()->runUntil([&] { return navigation->finished > 0; }, 20s) ||
      !view->rendersThroughEngine()) {
    return false;
  }
  parked = root;
  window.setRootViewController(std::make_shared<platform::UIViewController>());
  root.reset();
  // Only the static holds the page's screen now.
  return view->superview() && !view->window() && parked.use_count() == 1;
}

[[noreturn]] void runAndEndAsTheAppDoes() {
  static std::shared_ptr<platform::UIWindow> window = std::make_shared<platform::UIWindow>();
  static std::shared_ptr<platform::UIViewController> parked;
  if (platform::SDLDisplay::open({.title = "Engine end test", .videoDriver = "x11"})) std::_Exit(3);
  if (!platform::WebKitEngine::install()) std::_Exit(4);
  if (!showAPage(*window, parked)) std::_Exit(5);
  platform::WebKitEngine::end();
  platform::SDLDisplay::close();
  std::exit(0);
}

// The page outlives the loop; its end must not reach into the engine's
// statics once they have gone (AddressSanitizer or glibc's heap checks see
// the process die otherwise).
TEST(WebKitEngineEndTest, APageShownAtTheEndEndsWithTheEngineBeforeTheStatics) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (scripts/test starts an Xvfb)";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(runAndEndAsTheAppDoes(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
