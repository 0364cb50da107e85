/*
 * Keeps the state of the one running app: its windows, the URLs it opened, the interface
 * orientation and the hooks others install. Opening a URL goes through canOpenURL, is recorded,
 * may be passed to the desktop's opener in the background, and reports back on the main queue. A
 * device turn first updates the device, then asks the topmost screen of the key window, and only
 * with its consent resizes the screen and all listed windows. The reset for tests also reaches the
 * state kept by bars, alerts, sheets and notifications.
 */
#include "platform/ui/UIApplication.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/InstalledInstance.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/Subprocess.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UISearchBar.h"
#include "platform/ui/UIStatusBar.h"
#include "platform/ui/UITabBarItem.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/UNUserNotificationCenter.h"

namespace platform {

QK_CLASS(UIApplication, UIResponder);

namespace {

constexpr const char* kDeviceOrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";

// The desktop's opener takes the schemes it has handlers for, as one
// argument: the address never reaches a shell.
void handOverToDesktop(const NSURL& url) {
  // The comparison below is exact, so the scheme is lowered first: "HTTPS" becomes "https" and
  // matches.
  std::string scheme = url.scheme();
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  static const char* const kDesktopSchemes[] = {"http", "https", "mailto", "tel", "sms"};
  // Narrower than the list canOpenURL uses: a maps address is recorded by openURL but starts no
  // program here.
  if (std::none_of(std::begin(kDesktopSchemes), std::end(kDesktopSchemes),
                   [&](const char* known) { return scheme == known; }))
    return;
  // A variable that is set but empty counts as no display, and without a display nothing is
  // started.
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!((x && *x) || (wayland && *wayland))) return;
  auto program = Subprocess::findProgram("xdg-open");
  if (!program) return;
  // The run may take up to 30 seconds, so it leaves the calling thread. The lambda owns copies of
  // the program path and the address, and needs nothing of the URL object after this function
  // returns.
  DispatchQueue::global().async([program = *program, address = url.absoluteString()] {
    using namespace std::chrono_literals;
    (void)Subprocess::run({program, address}, 30s);
  });
}

}  // namespace

UIApplication& UIApplication::sharedApplication() {
  return installedInstanceOf<UIApplication>().get();
}

std::shared_ptr<UIApplication> UIApplication::installShared(std::shared_ptr<UIApplication> made) {
  return installedInstanceOf<UIApplication>().install(std::move(made));
}

// Works on the installed application in place, so references to it stay valid across a reset.
void UIApplication::resetForTesting() {
  auto& app = sharedApplication();
  app.delegate_.reset();
  app.windows_.clear();
  app.keyWindow_.reset();
  app.state_ = UIApplicationState::Inactive;
  app.openableSchemes_ = defaultOpenableSchemes();
  app.openedURLs_.clear();
  // A new application starts with this on; after a reset openURL only records until a test turns
  // it on again.
  app.handsOverToDesktop_ = false;
  app.statusBarStyle_ = UIStatusBarStyle::Default;
  app.statusBarOrientation_ = UIInterfaceOrientation::Portrait;
  app.badgeNumber_ = 0;
  resetStatusBarForTesting();
  UINavigationBar::appearance() = {};
  UISearchBar::appearance() = {};
  UITabBarItem::appearance() = {};
  UIAlertView::resetForTesting();
  UIActionSheet::resetForTesting();
  UNUserNotificationCenter::currentNotificationCenter()->resetForTesting();
}

UIApplication::SentActionHook UIApplication::setSentActionHook(SentActionHook hook) {
  // Puts the new hook in and hands the old one out in one step, so a caller can restore it later
  // or call it from its own.
  return std::exchange(sentActionHook_, std::move(hook));
}

UIApplication::ItemSelectionHook UIApplication::setItemSelectionHook(ItemSelectionHook hook) {
  return std::exchange(itemSelectionHook_, std::move(hook));
}

std::shared_ptr<UIApplication::ScreenObserver> UIApplication::setScreenObserver(
    std::shared_ptr<ScreenObserver> observer) {
  return std::exchange(screenObserver_, std::move(observer));
}

void UIApplication::setStatusBarHidden(bool hidden, UIStatusBarAnimation) {
  // The qualifier is needed: a plain setStatusBarHidden would find this member, not the function
  // of the namespace.
  platform::setStatusBarHidden(hidden);
}

// Serves both the member's initial value and the reset, so a new application and a reset one
// accept the same schemes.
std::vector<std::string> UIApplication::defaultOpenableSchemes() {
  return {"http", "https",   "tel",  "sms",       "mailto", "facetime",
          "maps", "calshow", "itms", "itms-apps", "ibooks", "app-settings"};
}

bool UIApplication::canOpenURL(const std::shared_ptr<NSURL>& url) const {
  if (!url) return false;
  const std::string scheme = url->scheme();
  auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  // An address without a scheme is refused even if the list held an empty entry. Both sides are
  // lowered, so a test may set "MyApp" and open "myapp:".
  const bool known = !scheme.empty() &&
                     std::any_of(openableSchemes_.begin(), openableSchemes_.end(),
                                 [&](const std::string& one) { return lower(one) == lower(scheme); });
  // On the desktop a mail address needs the opener that hands it on.
  if (known && handsOverToDesktop_ && lower(scheme) == "mailto") {
    // Only mail depends on the opener being installed, and only while handing over is on; other
    // known schemes are accepted without a look for it.
    return Subprocess::findProgram("xdg-open").has_value();
  }
  return known;
}

void UIApplication::openURL(const std::shared_ptr<NSURL>& url,
                            std::function<void(bool success)> completionHandler) {
  // Decided once: the record, the hand-over and the completion all follow this one answer, even if
  // the schemes change before the completion runs.
  const bool opened = canOpenURL(url);
  if (opened) openedURLs_.push_back(url);
  if (opened && handsOverToDesktop_) handOverToDesktop(*url);
  if (completionHandler) {
    // Queued for a refusal or a null URL too, so the completion gets its false the same way as its
    // true.
    DispatchQueue::main().async(
        [completionHandler = std::move(completionHandler), opened] { completionHandler(opened); });
  }
}

void UIApplication::openURL(const std::shared_ptr<NSURL>& url,
                            const Dictionary&,
                            std::function<void(bool success)> completionHandler) {
  openURL(url, std::move(completionHandler));
}

void UIApplication::addWindow(const std::shared_ptr<UIWindow>& window) {
  // A window shown again keeps its first place and is not listed twice.
  if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) {
    windows_.push_back(window);
  }
}

void UIApplication::setKeyWindow(const std::shared_ptr<UIWindow>& window) {
  // Listing comes first because the key window is held only weakly; the list is what keeps it
  // alive.
  addWindow(window);
  keyWindow_ = window;
}

}  // namespace platform

namespace platform {

bool UIApplication::deviceDidChangeOrientation(UIDeviceOrientation orientation) {
  // Compared before the next line overwrites the old value. A repeated report posts nothing but
  // still goes on, as the interface may not have followed the first time.
  const bool deviceTurned = UIDevice::currentDevice().orientation() != orientation;
  UIDevice::currentDevice().setOrientation(orientation);
  // Whoever follows the device itself hears of it, whatever the interface
  // does next.
  if (deviceTurned) NSNotificationCenter::defaultCenter().postNotificationName(kDeviceOrientationDidChangeNotification);
  UIInterfaceOrientation turned;
  UIInterfaceOrientationMask bit;
  switch (orientation) {
    case UIDeviceOrientation::Portrait:
      turned = UIInterfaceOrientation::Portrait;
      bit = UIInterfaceOrientationMaskPortrait;
      break;
    case UIDeviceOrientation::PortraitUpsideDown:
      turned = UIInterfaceOrientation::PortraitUpsideDown;
      bit = UIInterfaceOrientationMaskPortraitUpsideDown;
      break;
    // The interface turns the other way round from the device.
    case UIDeviceOrientation::LandscapeLeft:
      // A device turned to LandscapeLeft gives the interface LandscapeRight, and the mask bit must
      // be the one of the interface, not of the device.
      turned = UIInterfaceOrientation::LandscapeRight;
      bit = UIInterfaceOrientationMaskLandscapeRight;
      break;
    case UIDeviceOrientation::LandscapeRight:
      turned = UIInterfaceOrientation::LandscapeLeft;
      bit = UIInterfaceOrientationMaskLandscapeLeft;
      break;
    // Any other orientation has no matching interface; the device's new value and the notification
    // above stand all the same.
    default:
      return false;
  }
  if (turned == statusBarOrientation_) return false;
  auto window = keyWindow();
  auto top = window ? window->rootViewController() : nullptr;
  if (!top) return false;
  // Climbs to the controller presented last, which is the one asked for consent. The check inside
  // ends the walk if a controller answers itself.
  while (auto presented = top->presentedViewController()) {
    if (presented == top) break;
    top = presented;
  }
  if (!top->shouldAutorotate() || (top->supportedInterfaceOrientations() & bit) == 0) return false;
  const bool landscape = turned == UIInterfaceOrientation::LandscapeLeft ||
                         turned == UIInterfaceOrientation::LandscapeRight;
  CGRect bounds = UIScreen::mainScreen().bounds();
  // Sorting the two sides instead of swapping them gives the right size whatever the bounds were:
  // 375 by 667 becomes 667 by 375 for landscape, and stays as it is for either portrait.
  const CGFloat shorter = std::min(bounds.width(), bounds.height());
  const CGFloat longer = std::max(bounds.width(), bounds.height());
  const CGSize size = landscape ? CGSize{longer, shorter} : CGSize{shorter, longer};
  constexpr double kDuration = 0.3;
  const UIViewControllerTransitionCoordinator coordinator(kDuration);
  // A copy, because a callback below may show a window, and growing the list during the loop would
  // invalidate its iterators.
  const auto shown = windows_;
  for (const auto& each : shown)
    if (auto root = each->rootViewController())
      root->willRotateToInterfaceOrientation(turned, kDuration);
  for (const auto& each : shown) {
    if (auto root = each->rootViewController()) {
      root->willAnimateRotationToInterfaceOrientation(turned, kDuration);
      root->viewWillTransitionToSize(size, coordinator);
    }
  }
  // Changed between the announcements and the layout: the callbacks above still read the old
  // bounds and orientation, while the layout below reads the new ones.
  UIScreen::mainScreen().setBounds({0, 0, size.width, size.height});
  statusBarOrientation_ = turned;
  for (const auto& each : shown) {
    each->setFrame({0, 0, size.width, size.height});
    // Marks the window so that the next call lays it out now, even if its frame was already this
    // size. Windows without a root controller are resized too.
    each->setNeedsLayout();
    each->layoutIfNeeded();
  }
  return true;
}

}  // namespace platform
