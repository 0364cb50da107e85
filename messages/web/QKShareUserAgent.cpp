/*
 * Waits for the application's launch notice, then appends one agent string to both kinds of web
 * view. The observer is put in place during static initialisation, so it is there before the
 * application can post the notice.
 */
#include "messages/web/QKShareUserAgent.h"

#include "messages/web/UIWebViewQKHelper.h"
#include "messages/web/WKWebViewQKHelper.h"
#include "platform/ui/UIApplication.h"
#include "transport/QKUserAgentHelper.h"

namespace {

// What the notification centre knows this observer by.
const char kShareUserAgentObserver = 0;

}  // namespace

void QKShareUserAgent::load() {
  // A function-local static runs its initialiser once, so calling load again adds no second
  // observer.
  static const bool observing = [] {
    platform::NSNotificationCenter::defaultCenter().addObserver(
        &kShareUserAgentObserver, platform::UIApplicationDidFinishLaunchingNotification,
        [](const platform::NSNotification& notification) {
          didReceivedUIApplicationDidFinishLaunchingNotification(notification);
        });
    return true;
  }();
  (void)observing;
}

namespace {
// The class's load: before the application starts, as the program loads.
[[maybe_unused]] const bool kShareUserAgentLoaded = (QKShareUserAgent::load(), true);
}  // namespace

void QKShareUserAgent::didReceivedUIApplicationDidFinishLaunchingNotification(const platform::NSNotification&) {
  const std::string agent = QKUserAgentHelper::userAgentString();
  UIWebViewQKHelper::qk_appendUserAgent(agent);
  WKWebViewQKHelper::qk_appendUserAgent(agent);
}
