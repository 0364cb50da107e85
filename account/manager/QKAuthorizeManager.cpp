/*
 * Sorts an opened URL by edition, calling app, scheme and address, then refuses it, answers the
 * callback with a code, or does that and also builds a launch action. The action goes through
 * handleLaunchAction into action_, where a newer one replaces it, and the notify methods pass it
 * to handOver once the login state allows. Until then it stays in action_, so somebody has to call
 * notifyToHandleLaunchAction again after a login. notifiedHanleLaunchAction_ marks a notification
 * in progress and turns nested ones away, which is why each way out of a notify method clears it.
 */
#include "account/manager/QKAuthorizeManager.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "account/login/QKOAuthHelper.h"
#include "account/manager/QKLoginUserManager.h"
#include "account/manager/QKUserContextLoginManager.h"
#include "account/session/QKLoginModel.h"
#include "app/framework/QKMEdition.h"
#include "foundation/values/QKURLHelper.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Json.h"
#include "platform/ui/UIPasteboard.h"
#include "server/api/QKNetWork.h"

namespace fs = std::filesystem;

QKAuthorizeManager& QKAuthorizeManager::manager() {
  // The raw pointer is not deleted, so static destruction leaves the object alone.
  static QKAuthorizeManager* instance = new QKAuthorizeManager(nullptr);  // read at exit
  return *instance;
}

std::string QKAuthorizeManager::inboxPath() const {
  if (inboxPath_) return *inboxPath_;
  return (platform::AppDirectories::documents() / "Inbox").string();
}

// Passes the callback's own verdict back to the system entry, so a callback can still turn down a
// URL that was recognised here.
bool QKAuthorizeManager::answer(const OpenURLCallBack& callBack,
                                long code,
                                const std::shared_ptr<platform::NSURL>& url) const {
  return callBack ? callBack(code, url) : true;
}

bool QKAuthorizeManager::acceptsHandedOverURL(const std::shared_ptr<platform::NSURL>& url) const {
  if (!url) return false;
  const std::string scheme = url->scheme();
  if (scheme == "file") {
    // Only what the system put into the inbox, whatever ".." or links say.
    std::error_code error;
    const fs::path inbox = fs::weakly_canonical(fs::path(inboxPath()), error);
    // An empty inbox path has no components to compare and would match each file below, so it has
    // to be refused here.
    if (error || inbox.empty()) return false;
    if (!url->path()) return false;
    // weakly_canonical resolves the part of the path that exists and normalises the rest, so a
    // file that is not there yet can still be judged.
    const fs::path file = fs::weakly_canonical(fs::path(*url->path()), error);
    if (error) return false;
    // Compares whole path components, not characters: with the inbox /docs/Inbox,
    // /docs/Inbox/a.pdf passes, while /docs/Inbox2/a.pdf stops at the last component. The second
    // test refuses the inbox directory itself, which has nothing after the common part.
    auto [inboxEnd, fileAt] = std::mismatch(inbox.begin(), inbox.end(), file.begin(), file.end());
    return inboxEnd == inbox.end() && fileAt != file.end();
  }
  if (scheme != "https" && scheme != "http") return false;
  // A web address only of the session's own server.
  const std::optional<std::string> host = userFacade()->hostUrl();
  auto server = host ? platform::NSURL::URLWithString(*host) : nullptr;
  // Scheme, host and port must all agree, so an http link to a server configured as https is
  // refused. The null tests come first because both hosts are dereferenced after them.
  return server && server->host() && url->host() && *server->host() == *url->host() &&
         server->scheme() == scheme && server->port() == url->port();
}

bool QKAuthorizeManager::namesOnlyTheSessionsServer(
    const std::shared_ptr<platform::NSURL>& url) const {
  std::optional<Json> parameters = qk_querryDictionary(url);
  if (!parameters || !parameters->is_object()) return true;
  for (const auto& [name, value] : parameters->items()) {
    if (!value.is_string()) continue;
    const std::string text = value.get<std::string>();
    if (text.find("://") == std::string::npos) continue;
    if (!acceptsHandedOverURL(platform::NSURL::URLWithString(text))) return false;
  }
  return true;
}

bool QKAuthorizeManager::handleApplication(const platform::ObjectPtr& application,
                                           const std::shared_ptr<platform::NSURL>& url,
                                           const std::optional<std::string>& sourceApplication,
                                           const platform::Value& annotation,
                                           OpenURLCallBack callBack) {
  // Each edition has its own order of checks. With no edition set the URL is refused and the
  // callback is not called.
  switch (qkm_edition()) {
    case QKMEdition::VersionPrivate:
      return handleApplicationVersionPrivate(application, url, sourceApplication, annotation,
                                             std::move(callBack));
    case QKMEdition::VersionPublic:
      return handleApplicationVersionPublic(application, url, sourceApplication, annotation,
                                            std::move(callBack));
    case QKMEdition::None:
      break;
  }
  return false;
}

bool QKAuthorizeManager::handleApplicationVersionPrivate(
    const platform::ObjectPtr&,
    const std::shared_ptr<platform::NSURL>& url,
    const std::optional<std::string>& sourceApplication,
    const platform::Value&,
    OpenURLCallBack callBack) {
  if (!url) return false;
  QKOAuthHelper& outsideApps = QKOAuthHelper::helper();
  // The outside apps' helpers see the URL before any other check. If one of them takes it, the
  // entry returns true without calling the callback, so the caller gets no code in that case.
  if (outsideApps.DTHandleOpenUrl(url) || outsideApps.WWKHandleOpenUrl(url) ||
      outsideApps.LarkHandleOpenUrl(url)) {
    return true;
  }
  const std::string scheme = url->scheme();
  // Both the calling app and the configured scheme must match. An unset scheme is empty and is
  // ruled out explicitly, so a missing configuration value cannot match a URL without a scheme.
  if (sourceApplication == kWechatSource && !configuration_.wechatScheme.empty() &&
      scheme == configuration_.wechatScheme) {
    return answer(callBack, kOpenURLWechat, url);
  }
  if (sourceApplication == kQQSource) return answer(callBack, kOpenURLOutsideApp, url);
  if (scheme == QKLoginUserManager::kAppURLScheme &&
      url->absoluteString().find(kLinkFileReference) != std::string::npos) {
    // This check has to come before _linkFileReference, which may clear the pasteboard and
    // replaces the pending action; a refused reference leaves both as they were.
    if (!namesOnlyTheSessionsServer(url)) return false;
    _linkFileReference(url);
    return answer(callBack, kOpenURLAppScheme, url);
  }
  if (!acceptsHandedOverURL(url)) return false;
  // The action is stored, and with a user signed in already handed to the delegate, before the
  // callback hears the code.
  handleLaunchAction(QKAuthorizeAction::actionWithType(QKAuthorizeAction::kActionOpenURL, url));
  return answer(callBack, kOpenURLHandedOver, url);
}

bool QKAuthorizeManager::handleApplicationVersionPublic(
    const platform::ObjectPtr&,
    const std::shared_ptr<platform::NSURL>& url,
    const std::optional<std::string>& sourceApplication,
    const platform::Value&,
    OpenURLCallBack callBack) {
  if (!url) return false;
  const std::string scheme = url->scheme();
  if (sourceApplication == kWechatSource && !configuration_.wechatScheme.empty() &&
      scheme == configuration_.wechatScheme) {
    return answer(callBack, kOpenURLWechat, url);
  }
  // The app's own scheme is answered with kOpenURLAppScheme even when no delivery action can be
  // made of the URL. The null action is then ignored by handleLaunchAction, and an earlier pending
  // action survives.
  if (scheme == QKLoginUserManager::kAppURLScheme) {
    handleLaunchAction(
        QKAuthorizeAction::deliveryActionWithURL(url, configuration_.universalLinkPages));
    return answer(callBack, kOpenURLAppScheme, url);
  }
  const bool dingTalk = sourceApplication == kDingTalkSource &&
                        !configuration_.dingTalkScheme.empty() &&
                        scheme == configuration_.dingTalkScheme;
  const bool weCom = sourceApplication == kWeComSource && !configuration_.weComScheme.empty() &&
                     scheme == configuration_.weComScheme;
  // These replies belong to the outside app's own exchange, so they are reported to the callback
  // and leave no launch action.
  if (dingTalk || weCom) return answer(callBack, kOpenURLOutsideApp, url);
  if (!acceptsHandedOverURL(url)) return false;
  handleLaunchAction(QKAuthorizeAction::actionWithType(QKAuthorizeAction::kActionOpenURL, url));
  return answer(callBack, kOpenURLHandedOver, url);
}

void QKAuthorizeManager::handleContinueUserActivity(
    const std::shared_ptr<platform::NSURL>& webpageURL) {
  if (qkm_edition() != QKMEdition::VersionPublic) return;
  handleLaunchAction(
      QKAuthorizeAction::deliveryActionWithURL(webpageURL, configuration_.universalLinkPages));
}

void QKAuthorizeManager::_linkFileReference(const std::shared_ptr<platform::NSURL>& url) {
  auto& pasteboard = platform::UIPasteboard::generalPasteboard();
  const std::optional<std::string> text = pasteboard.string();
  const std::optional<std::string> host = userFacade()->hostUrl();
  if (text && host && !host->empty() && text->find(*host + "/v/f") != std::string::npos) {
    pasteboard.setString("");
  }
  handleLaunchAction(
      QKAuthorizeAction::actionWithType(QKAuthorizeAction::kActionLinkFileReference, url));
}

void QKAuthorizeManager::handleLaunchAction(const std::shared_ptr<QKAuthorizeAction>& action) {
  switch (qkm_edition()) {
    case QKMEdition::VersionPrivate:
      return handleLaunchActionVersionPrivate(action);
    case QKMEdition::VersionPublic:
      return handleLaunchActionVersionPublic(action);
    case QKMEdition::None:
      return;
  }
}

void QKAuthorizeManager::handleLaunchActionVersionPrivate(
    const std::shared_ptr<QKAuthorizeAction>& action) {
  if (!action) return;
  // Stored before the login test, so an action that arrives while nobody is signed in waits here
  // and the latest one wins.
  action_ = action;
  if (userLoginRecord().isLogin == "1") notifyToHandleLaunchAction();
}

void QKAuthorizeManager::handleLaunchActionVersionPublic(
    const std::shared_ptr<QKAuthorizeAction>& action) {
  if (!action) return;
  action_ = action;
  const auto& users = qk_userLoginManager(*this);
  // A guest session is enough to notify at once for an action that does not need a user. In the
  // other cases the action waits for a later notification.
  if (users.isLogin() ||
      (users.loginState() == QKLoginUserManager::kLoginStateGuest && !action->needUserLogin())) {
    notifyToHandleLaunchAction();
  }
}

void QKAuthorizeManager::notifyToHandleLaunchAction() {
  switch (qkm_edition()) {
    case QKMEdition::VersionPrivate:
      return notifyToHandleLaunchActionVersionPrivate();
    case QKMEdition::VersionPublic:
      return notifyToHandleLaunchActionVersionPublic();
    case QKMEdition::None:
      return;
  }
}

void QKAuthorizeManager::notifyToHandleLaunchActionVersionPrivate() {
  // A call made while the delegate is still running returns here. An action stored during that
  // time stays in action_ until the next notification.
  if (notifiedHanleLaunchAction_) return;
  notifiedHanleLaunchAction_ = true;
  // Only while someone is signed in: not before the first login, nor
  // after a logout.
  if (userLoginRecord().isLogin != "1" || !action_) {
    notifiedHanleLaunchAction_ = false;
    return;
  }
  const int64_t type = action_->actionType;
  // Other action types are not handed over in this edition and remain pending until replaced.
  if (type != QKAuthorizeAction::kActionOpenURL && type != QKAuthorizeAction::kActionDelivery &&
      type != QKAuthorizeAction::kActionLinkFileReference) {
    notifiedHanleLaunchAction_ = false;
    return;
  }
  handOver(std::exchange(action_, nullptr));
}

void QKAuthorizeManager::notifyToHandleLaunchActionVersionPublic() {
  if (notifiedHanleLaunchAction_) return;
  notifiedHanleLaunchAction_ = true;
  if (!action_) {
    notifiedHanleLaunchAction_ = false;
    return;
  }
  const int64_t type = action_->actionType;
  // Unlike the private edition, this one does not hand over kActionLinkFileReference.
  if (type != QKAuthorizeAction::kActionOpenURL && type != QKAuthorizeAction::kActionDelivery) {
    notifiedHanleLaunchAction_ = false;
    return;
  }
  if (!qk_userLoginManager(*this).isLogin()) {
    // The flag is cleared before the guest request goes out, so a notification that the delegate
    // makes while handling it is not turned away. An action that needs a user asks for nothing and
    // waits.
    notifiedHanleLaunchAction_ = false;
    // A share link can be opened as a guest; it stays pending until then.
    if (!action_->needUserLogin()) _dispatchGuestLoginAction();
    return;
  }
  handOver(std::exchange(action_, nullptr));
}

void QKAuthorizeManager::handOver(const std::shared_ptr<QKAuthorizeAction>& action) {
  // The action is dropped before the delegate runs, so that what the
  // delegate starts cannot hand it over a second time.
  if (auto delegate = delegate_.lock()) delegate->managerDidFinishedLaunchWithAction(*this, action);
  notifiedHanleLaunchAction_ = false;
}

void QKAuthorizeManager::_dispatchGuestLoginAction() {
  // The guest request goes straight to the delegate and is not put into action_, where it would
  // overwrite the share link that is waiting.
  auto guest = QKAuthorizeAction::actionWithType(QKAuthorizeAction::kActionGuestLogin);
  if (auto delegate = delegate_.lock()) delegate->managerDidFinishedLaunchWithAction(*this, guest);
}
