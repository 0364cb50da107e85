/*
 * Turns messages posted by the sign-on page into a sign-in or a step back. A message must pass the
 * name check and then acceptsSender before its body is parsed. The session and the "s" token are
 * stored first, then _loginWithSession sends the request, and a reply without an error leads to
 * _gotoHomePage. The same signIn_ makes the request and saves the user afterwards, so both steps
 * work on one sign-in state.
 */
#include "account/login/QKUserLoginWebViewHandler.h"

#include "account/login/QKLoginSignIn.h"
#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMediator.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKSessionItems.h"
#include "server/requests/QKSessionResponses.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKUserLoginWebViewHandler, QKBaseWebViewHandler);

namespace {

constexpr const char* kGestureServiceProtocol = "QKGesturePasswordServiceProtocol";
constexpr const char* kShowGestureValidate = "showLoginGesturePasswordValidate";

// Missing, empty or unparsable text gives no origin, so an address that isn't configured adds no
// accepted sender.
std::optional<platform::WKSecurityOrigin> originOfText(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  auto url = platform::NSURL::URLWithString(*text);
  return url ? platform::WKSecurityOrigin::originOfURL(*url) : std::nullopt;
}

}  // namespace

std::vector<std::string> QKUserLoginWebViewHandler::jsListnerStrings() {
  return {kLoginOkMessage, kSetPasswordMessage};
}

std::optional<std::vector<std::shared_ptr<platform::UIBarButtonItem>>>
QKUserLoginWebViewHandler::addBarButtonItems() {
  const auto type = userSettings().settingSSOLoginType();
  // Any other type, or none stored, returns nullopt rather than an empty list, which asks nothing
  // of the bar.
  if (type != "sso_redirect" && type != "sso_halvex") return std::nullopt;
  // The button's action holds the handler weakly, so the button doesn't keep it alive; a tap after
  // the handler is gone does nothing.
  std::weak_ptr<QKUserLoginWebViewHandler> weak = sharedAs<QKUserLoginWebViewHandler>();
  return std::vector<std::shared_ptr<platform::UIBarButtonItem>>{std::make_shared<platform::UIBarButtonItem>(
      QKUnity::getLocalizedString("Set up"), platform::UIBarButtonItemStyle::Plain,
      [weak](const std::shared_ptr<platform::UIBarButtonItem>&) {
        if (auto self = weak.lock()) self->settingTapped();
      })};
}

// Origins match on scheme, host and port together: with a page served over http, the same host
// over https or on port 1 is refused.
bool QKUserLoginWebViewHandler::acceptsSender(const platform::WKFrameInfo& frame) const {
  if (!frame.mainFrame || !frame.securityOrigin) return false;
  std::vector<std::optional<platform::WKSecurityOrigin>> allowed;
  if (auto web = webViewController(); web && web->requestURL())
    allowed.push_back(platform::WKSecurityOrigin::originOfURL(*web->requestURL()));
  allowed.push_back(originOfText(userSettings().settingEntSSOUrl()));
  allowed.push_back(originOfText(userFacade()->hostUrl()));
  for (const auto& origin : allowed) {
    // An absent entry is skipped here, before the comparison dereferences it.
    if (origin && *origin == *frame.securityOrigin) return true;
  }
  return false;
}

void QKUserLoginWebViewHandler::userContentControllerDidReceiveScriptMessage(
    platform::WKUserContentController&, const platform::WKScriptMessage& message) {
  if (message.name != kLoginOkMessage && message.name != kSetPasswordMessage) return;
  if (!acceptsSender(message.frameInfo)) return;
  if (message.name == kSetPasswordMessage) {
    _goBack();
    return;
  }
  // With exceptions turned off, a body that isn't JSON parses to a discarded value; is_object() is
  // then false and both strings stay unset.
  const Json body = Json::parse(message.body, nullptr, false);
  std::optional<std::string> session;
  std::optional<std::string> csrf;
  if (body.is_object()) {
    session = qk_stringValueForKey(body, "session", std::nullopt);
    csrf = qk_stringValueForKey(body, "s", std::nullopt);
  }
  QKSessionItems::write(kAutoLoginSessionItem, session);
  auto facade = userFacade();
  facade->setCsrfString(csrf);
  // The token is read back from the facade, so the stored item matches what the facade now holds.
  QKSessionItems::write(QKSessionItems::kCsrfString, facade->csrfString());
  _loginWithSession(session);
}

void QKUserLoginWebViewHandler::_loginWithSession(const std::optional<std::string>& session) {
  // The reply can arrive after the page has closed. An error toast needs no handler and still
  // shows, but going on to the home page requires a live one.
  std::weak_ptr<QKUserLoginWebViewHandler> weak = sharedAs<QKUserLoginWebViewHandler>();
  (void)signIn_.LoginWithSessionId(session, [weak](const std::shared_ptr<SessionResponse>& response) {
    // A null response counts as a failure too, with no message to pass to the toast.
    if (!response || response->errorInfo) {
      QKHUDHelper::showToastWithMessage(response && response->errorInfo ? response->errorInfo->message
                                                                        : std::nullopt);
      return;
    }
    if (auto self = weak.lock()) self->_gotoHomePage();
  });
}

void QKUserLoginWebViewHandler::_gotoHomePage() {
  signIn_.saveUserInfo(kLoginTypeSSOSession);
  auto gesture = QKMediator::sharedInstance().serviceWithProtocolString(kGestureServiceProtocol);
  // The gesture check runs only if a service is registered and answers to this selector; otherwise
  // the work ends with the saved user.
  if (gesture && platform::Runtime::respondsTo(gesture, kShowGestureValidate))
    (void)platform::Runtime::perform(gesture, kShowGestureValidate);
}

void QKUserLoginWebViewHandler::_goBack() {
  if (auto web = webViewController()) web->popBack();
}

void QKUserLoginWebViewHandler::settingTapped() {
  auto& mediator = QKMediator::sharedInstance();
  auto screen = mediator.serviceWithProtocolString("QKEnterpriseSettingControllerProtocol");
  mediator.navigator().pushServiceWithAnimated(screen, true);
}
