/*
 * Does the work behind the bar buttons and the code scanner of the common-use screens: it builds
 * the buttons, fetches the unread state and opens pages. Web pages go through commonWebScreen,
 * which decides from the address whether the user's cookies and the extra handler may go along.
 * Screens are looked up through QKMediator by protocol, so a screen may turn out not to be
 * registered. No state is kept here; unread results go to the caller's callback.
 */
#include "commonuse/screens/QKCommonBarActions.h"

#include "account/otp/QKScanCodeConfirmViewController.h"
#include "analytics/QKAnalysis.h"
#include "app/framework/QKMediator.h"
#include "foundation/ui/QKButtonHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringValidators.h"
#include "foundation/values/QKURLHelper.h"
#include "messages/scan/QKScanFailedViewController.h"
#include "messages/web/QKBaseWebViewHandler.h"
#include "messages/web/QKWebViewControllerProtocol.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "server/api/QKNetWork.h"
#include "transport/HttpResponse.h"
#include "transport/QKServerAddressSetting.h"
#include "platform/foundation/NSURL.h"
#include "transport/QKShareCookie.h"
#include "ui/screens/QKBadge.h"
#include "ui/screens/QKHUDHelper.h"

namespace common_bar_actions {
namespace {

std::string barActionText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

// The web container for an address; the user's cookies only go to the
// session's own hosts.
std::shared_ptr<QKWebViewControllerProtocol> commonWebScreen(const QKSession& session,
                                                             const std::shared_ptr<platform::NSURL>& url,
                                                             long navBarStyle) {
  auto web = QKMediator::sharedInstance().service<QKWebViewControllerProtocol>();
  // Covers two cases at once: no web screen is registered, or the address did not parse and
  // arrives as null. The callers take null to mean that there is nothing to open.
  if (!web || !url) return nullptr;
  web->setRequestURL(url);
  web->setNavBarStyle(navBarStyle);
  const bool sessionHost = QKShareCookie::isSessionOrigin(&session, url.get());
  // Set for both outcomes, so the flag is plainly false for a foreign address, such as one read
  // from a scanned code. With the cookies attached, another host would receive the user's session.
  web->setShareUserCookies(sessionHost);
  // The share-link page's handler, once its class is part of the program,
  // and only where the page is the session's.
  if (auto cls = sessionHost ? platform::Runtime::classNamed("QKDeliveryWebViewHandler") : nullptr) {
    // It reads the user the page was made for.
    const auto page = std::dynamic_pointer_cast<QKUserContextClient>(web);
    // A page that is not a QKUserContextClient gives a null context, and the handler is then
    // instantiated with that.
    const QKUserContextClient::MadeWith context = page ? page->userContext() : nullptr;
    if (auto handler = std::dynamic_pointer_cast<QKBaseWebViewHandler>(cls->instantiate(context)))
      web->addHandler(handler);
  }
  return web;
}

}  // namespace
}  // namespace common_bar_actions

using common_bar_actions::barActionText;
using common_bar_actions::commonWebScreen;

std::shared_ptr<QKWebViewControllerProtocol> qk_commonWebScreen(const QKSession& session,
                                                                const std::shared_ptr<platform::NSURL>& url,
                                                                long navBarStyle) {
  return commonWebScreen(session, url, navBarStyle);
}

std::shared_ptr<platform::UIBarButtonItem> qk_commonBarButton(double side, const char* image,
                                                              std::function<void()> action) {
  auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  button->setFrame({0, 0, side, side});
  qk_setNormalImage(*button, platform::UIImage::imageNamed(image));
  // action is called without a test, so it must hold a callable; an empty std::function would
  // throw on the tap.
  button->addAction([action](platform::UIControl&, const platform::UIEvent*) { action(); },
                    platform::UIControlEventTouchUpInside);
  return std::make_shared<platform::UIBarButtonItem>(button);
}

std::shared_ptr<platform::UIBarButtonItem> qk_commonNoticeBarButton(std::function<void()> action) {
  auto item = qk_commonBarButton(30, "qk_nav_notice", std::move(action));
  // A dot of radius 3 without a border is 6 points across. In UIKit's coordinates the offset moves
  // it 7 points left and 7 down.
  qk_badgeConfig(*item)
      ->setBadgeStyle()(QKBadgeConfig::Dot)
      ->setDotRadius()(3)
      ->setBackgroundColor()(qk_colorWithRGB(0xFF1B43))
      ->setBorderWidth()(0)
      ->setCenterOffset()({-7, 7});
  return item;
}

void qk_commonRequestRedSpotVersionPublic(QKNetWork& facade, std::function<void(std::optional<long>)> show) {
  // This reply is parsed from the response text, not taken from responseObject. show is called
  // only after an object was read, so a failure leaves the dot as it was. A num of 3 shows 3,
  // while 0 gives none.
  facade.msgUnreadResult([show](const std::shared_ptr<HttpResponse>& response) {
    if (!response || !response->response || response->response->empty()) return;
    auto reply = QKUtil::stringToDictionary(response->response);
    if (!reply || !reply->is_object()) return;
    const int64_t unread = qk_integerValueForKey(*reply, "num");
    show(unread < 1 ? std::nullopt : std::optional<long>(static_cast<long>(unread)));
  });
}

void qk_commonRequestRedSpotVersionPrivate(QKNetWork& facade, std::function<void(std::optional<long>)> show) {
  facade.pingLunGetRedPoint(
      [show](const std::shared_ptr<HttpResponse>& response) {
        // An error ends here without a call to show, so a failed request neither sets nor clears
        // the dot.
        if (!response || response->errorInfo) return;
        const Json* reply = response->responseObject ? &*response->responseObject : nullptr;
        std::optional<Json> parsed;
        // The text is parsed only when no decoded object came along. parsed is declared outside
        // this block because reply may point into it further down.
        if (!reply || !reply->is_object()) {
          parsed = QKUtil::stringToDictionary(response->response);
          reply = parsed && parsed->is_object() ? &*parsed : nullptr;
        }
        if (!reply) return;
        // The three counts collapse into one flag: 0, 2 and 0 show the value 1, not 2. The dot
        // tells that something is new, not how much.
        const bool any = qk_integerValueForKey(*reply, "message_retval") >= 1 ||
                         qk_integerValueForKey(*reply, "comment_retval") >= 1 ||
                         qk_integerValueForKey(*reply, "notice_retval") >= 1;
        show(any ? std::optional<long>(1) : std::nullopt);
      },
      [](const std::shared_ptr<ErrorInfo>&) {});
}

void qk_commonPushNoticePageVersionPublic(const QKSession& session) {
  QKAnalysis::recordDefaultEventWithStatType(std::string("halvex_act_hit"), std::string("notice"), std::string("0"));
  // The app icon's badge is cleared as soon as the user asks for the page, before the web screen
  // is looked up.
  platform::UIApplication::sharedApplication().setApplicationIconBadgeNumber(0);
  auto url = qk_URLWithBaseServer(QKServerAddressSetting::settingServerAddress(), "/mobile/messageBox.html", {});
  auto web = commonWebScreen(session, url, 1);
  if (!web) return;
  QKMediator::sharedInstance().navigator().pushServiceWithAnimated(std::dynamic_pointer_cast<platform::Object>(web),
                                                                   true);
}

void qk_commonPresentSharePage(const QKSession& session, const std::optional<std::string>& address) {
  // No address becomes a null URL, which takes the same way out as an address that does not parse.
  auto web = commonWebScreen(session, address ? platform::NSURL::URLWithString(*address) : nullptr, 0);
  if (!web) return;
  web->setNavBarTitle(barActionText("Share details"));
  QKMediator::sharedInstance().navigator().presentServiceWithAnimated(std::dynamic_pointer_cast<platform::Object>(web),
                                                                      true);
}

void qk_commonPushMessagesScreenVersionPrivate() {
  // Looked up by a plain string, so the compiler cannot notice a renamed protocol; the lookup
  // would then end in the toast below.
  auto screen = QKMediator::sharedInstance().serviceWithProtocolString("QKUserMessagesViewControllerProtocol");
  if (!screen) {
    QKHUDHelper::showToastWithMessage(barActionText("This feature is not available yet"));
    return;
  }
  QKMediator::sharedInstance().navigator().pushServiceWithAnimated(screen, true);
}

void qk_commonHandleScanedCode(QKNetWork& facade, const std::string& text,
                               const std::shared_ptr<platform::UIViewController>& host,
                               const std::shared_ptr<QKScanCodeConfirmViewControllerDelegate>& confirmDelegate,
                               const std::shared_ptr<QKScanFailedViewControllerDelegate>& failedDelegate) {
  // Each outcome is shown from host, so without one nothing is started, not even the scan notice
  // to the server.
  if (!host) return;
  auto parsed = QKUtil::stringToDictionary(text);
  // The order of the tests picks the case: an object with "challenge" counts as a two-factor code,
  // then a web address is tried, and what remains is unrecognised. An object without that key
  // therefore moves on to the later tests.
  if (parsed && parsed->is_object() && qk_containsObjectForKey(*parsed, "challenge")) {
    // The answer can come after the screen has closed, so host and delegate are held weakly. A
    // dead host drops the answer; a dead delegate merely leaves the confirmation without one.
    std::weak_ptr<platform::UIViewController> weakHost = host;
    std::weak_ptr<QKScanCodeConfirmViewControllerDelegate> weakDelegate = confirmDelegate;
    facade.tfa_scanNotify(
        qk_stringValueForKey(*parsed, "challenge"), qk_stringValueForKey(*parsed, "tfa_sid"),
        [weakHost, weakDelegate, text](const std::shared_ptr<HttpResponse>& response) {
          auto self = weakHost.lock();
          if (!self || !response || response->errorInfo) return;
          auto confirm = QKScanCodeConfirmViewController::initWithScanCodeString(text);
          confirm->setDelegate(weakDelegate.lock());
          auto wrapper = std::make_shared<platform::UINavigationController>(confirm);
          // The cast gives both branches of the conditional the same pointer type.
          auto from = self->navigationController()
                          ? std::static_pointer_cast<platform::UIViewController>(self->navigationController())
                          : self;
          from->presentViewController(wrapper, true, nullptr);
        });
    return;
  }
  if (!text.empty() && qk_isWebURL(text)) {
    auto web = commonWebScreen(facade.session(), platform::NSURL::URLWithString(text), 0);
    if (web) {
      QKMediator::sharedInstance().navigator().presentService(std::dynamic_pointer_cast<platform::Object>(web), host,
                                                              true, nullptr);
    }
    // Returns whether or not a web screen was found, so a web address does not fall through to the
    // unrecognised-code screen.
    return;
  }
  auto failed = std::make_shared<QKScanFailedViewController>();
  failed->setDelegate(failedDelegate);
  failed->presenteFromViewController(host);
}
