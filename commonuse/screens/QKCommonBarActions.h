#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIViewController.h"

class QKNetWork;
class QKScanCodeConfirmViewControllerDelegate;
class QKSession;
class QKWebViewControllerProtocol;
namespace platform {
class NSURL;
}
class QKScanFailedViewControllerDelegate;

// The bar buttons' work that the Common tab shares with the other
// common-use screens: the notice button's red spot and page, and what a
// scanned code leads to. Each is handed the signed-in user's facade or
// session by the screen that calls it. Main thread only.

// A square image button for the bar.
std::shared_ptr<platform::UIBarButtonItem> qk_commonBarButton(double side, const char* image,
                                                              std::function<void()> action);
// The notice button, 30 by 30, with room for its red dot.
std::shared_ptr<platform::UIBarButtonItem> qk_commonNoticeBarButton(std::function<void()> action);

// The public cloud's unread count ("num" of the unread reply): the dot's
// value, or none to hide it. Nothing is told when the reply is unreadable.
void qk_commonRequestRedSpotVersionPublic(QKNetWork& facade, std::function<void(std::optional<long>)> show);
// The private deployment's red points: any of the three counts above 0.
void qk_commonRequestRedSpotVersionPrivate(QKNetWork& facade, std::function<void(std::optional<long>)> show);
// The public cloud's message page in the web container; the caller checks
// the network first.
void qk_commonPushNoticePageVersionPublic(const QKSession& session);
// A share link's page in the web container, presented, titled "Share
// details"; an address that does not parse opens nothing.
void qk_commonPresentSharePage(const QKSession& session, const std::optional<std::string>& address);
// The private deployment's messages screen.
void qk_commonPushMessagesScreenVersionPrivate();
// A scanned code: a two-factor challenge asks for confirmation, a web
// address opens in the web container, anything else shows the
// unrecognised-code screen, each from `host`.
void qk_commonHandleScanedCode(QKNetWork& facade, const std::string& text,
                               const std::shared_ptr<platform::UIViewController>& host,
                               const std::shared_ptr<QKScanCodeConfirmViewControllerDelegate>& confirmDelegate,
                               const std::shared_ptr<QKScanFailedViewControllerDelegate>& failedDelegate);

// The web container for an address, or none when it is not registered; the
// user's cookies and the share-link page's handler only go to the session's
// own hosts.
std::shared_ptr<QKWebViewControllerProtocol> qk_commonWebScreen(const QKSession& session,
                                                                const std::shared_ptr<platform::NSURL>& url,
                                                                long navBarStyle);
