/*
 * Fetches the work-chat app configurations, registers the complete ones with their SDKs and
 * carries one sign-in request per app from sso() to that app's callback. A reload fills the ids
 * and the register flags, which decide whether DingTalk and WeCom may be asked. Sending sets an
 * asked flag, and the open-URL methods mark in handOff_ which SDK is at work while it calls back.
 * The response callbacks check both before they pass a code on, so a request has to come before
 * its answer.
 */
#include "account/login/QKOAuthHelper.h"

#include <utility>

#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSBundle.h"
#include "platform/sdk/DingTalkSDK.h"
#include "platform/sdk/WeComSDK.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "server/api/QKBlockingCall.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKSessionResponses.h"

namespace {

using Configs = std::shared_ptr<QKMorvelQrcodeResultResponse>;

// Sets `asked` back and answers whether it was set: an app's answer is
// taken once.
bool takeAsked(bool& asked) { return std::exchange(asked, false); }

}  // namespace

// The pointer is allocated once and not deleted, so the shared helper outlives static destruction
// at exit.
QKOAuthHelper& QKOAuthHelper::helper() {
  // Owned by a shared pointer, so that the reload's result can find it.
  static auto* shared = new std::shared_ptr<QKOAuthHelper>(std::make_shared<QKOAuthHelper>());
  return **shared;
}

void QKOAuthHelper::initialize(std::function<void()> done) { reloadData(std::move(done)); }

void QKOAuthHelper::reloadData(std::function<void()> done) {
  // Numbers each reload so that a late result can be recognised. With two overlapping reloads
  // numbered 1 and 2, reloads_ is 2 when the result of 1 arrives, so that result is dropped.
  const uint64_t reload = ++reloads_;
  std::weak_ptr<QKOAuthHelper> self = sharedAs<QKOAuthHelper>();
  QKBlockingCall::publish<Configs>(
      [] { return QKNetWork::shardstance()->morvelQrcodeConfigs(); },
      [self, reload, done = std::move(done)](Configs configs) {
        auto helper = self.lock();
        if (helper && reload == helper->reloads_) helper->applyConfigs(configs);
        // Runs for an outdated result too, and even when the helper is gone: whoever waits on a
        // reload is told in each case.
        if (done) done();
      });
}

void QKOAuthHelper::applyConfigs(const Configs& given) {
  // A failed request counts as a reply without any configuration.
  const QKMorvelQrcodeResultResponse none;
  const QKMorvelQrcodeResultResponse& configs = given ? *given : none;
  // The ids are taken even from an incomplete configuration; completeness decides registration
  // alone.
  dingTalkConfigId_ = configs.dingTalkConfigId;
  weWorkConfigId_ = configs.weWorkConfigId;
  larkConfigId_ = configs.larkConfigId;

  const bool dingTalk =
      !qk_isEmptyWithString(configs.dingTalkAppIdMobile) && configs.hasDingTalkAppSecretMobile;
  const bool weWork = !qk_isEmptyWithString(configs.weWorkSchema) &&
                      !qk_isEmptyWithString(configs.weWorkCorpId) &&
                      !qk_isEmptyWithString(configs.weWorkAgentId);
  const bool lark =
      !qk_isEmptyWithString(configs.larkAppIdMobile) && !qk_isEmptyWithString(configs.larkScheme);

  // An app whose configuration went away stays registered with its SDK;
  // only its flag says it is not to be used.
  dingTalkRegister_ =
      dingTalk && platform::DingTalkSDK::instance().registerApp(configs.dingTalkAppIdMobile);
  // An incomplete configuration short-circuits, so the SDK isn't called and the flag turns false.
  weWorkRegister_ = weWork && platform::WeComSDK::instance().registerApp(
                                  configs.weWorkSchema, configs.weWorkCorpId, configs.weWorkAgentId);
  // Cleared first so that a configuration that went away turns the flag off. Unlike the other two,
  // Lark's flag doesn't depend on an answer from its SDK.
  larkRegister_ = false;
  if (lark) {
    platform::LarkSDK::instance().registerApps(
        {{.serverChoice = 0, .appId = configs.larkAppIdMobile, .scheme = configs.larkScheme}});
    larkRegister_ = true;
  }
}

bool QKOAuthHelper::isOauthAppInstalled(long kind) const {
  switch (kind) {
    case kOAuthAppDingTalk:
      return platform::DingTalkSDK::instance().isAppInstalled();
    case kOAuthAppWeWork:
      return platform::WeComSDK::instance().isAppInstalled();
    default:
      return false;
  }
}

void QKOAuthHelper::sso(long kind) {
  switch (kind) {
    case kOAuthAppDingTalk:
      return _oauthDingTalk();
    case kOAuthAppWeWork:
      return _oauthWework();
    case kOAuthAppLark:
      return _oauthLark();
    default:
      return;
  }
}

// Gives an empty string when the key is missing or its value isn't a string.
std::string QKOAuthHelper::bundleIdentifier() {
  auto value = platform::NSBundle::mainBundle()->objectForInfoDictionaryKey("CFBundleIdentifier");
  return value && value->is_string() ? value->get<std::string>() : std::string();
}

void QKOAuthHelper::_oauthDingTalk() {
  if (!dingTalkRegister_) return;
  // A request the SDK refused (the app went away) gets no answer to wait for.
  dingTalkAsked_ = platform::DingTalkSDK::instance().sendReq({.bundleId = bundleIdentifier()});
}

void QKOAuthHelper::_oauthWework() {
  if (!weWorkRegister_) return;
  // The flag takes the SDK's answer, so a refused second request also ends the wait of the first.
  weWorkAsked_ = platform::WeComSDK::instance().sendReq({.state = bundleIdentifier()});
}

// An unregistered Lark gets one reload first. The request then goes out whether or not that reload
// registered it, which leaves the SDK to report the failure to the callback.
void QKOAuthHelper::_oauthLark() {
  if (larkRegister_) return sendLarkRequest();
  std::weak_ptr<QKOAuthHelper> self = sharedAs<QKOAuthHelper>();
  reloadData([self] {
    if (auto helper = self.lock()) helper->sendLarkRequest();
  });
}

void QKOAuthHelper::sendLarkRequest() {
  // Set before the call, so that a failure reported from inside it still finds a waiting request.
  larkAsked_ = true;
  platform::LarkSDK::instance().sendSSORequest({.service = platform::LarkSDK::Service::feishu},
                                               _getCurrentVC(), sharedAs<QKOAuthHelper>());
}

std::shared_ptr<platform::UIViewController> QKOAuthHelper::_getCurrentVC() {
  auto& application = platform::UIApplication::sharedApplication();
  auto window = application.keyWindow();
  // An alert or other raised window may be key; the first window at normal level is then
  // preferred. If there is none, the key window stays the choice.
  if (!window || window->windowLevel() != platform::UIWindowLevelNormal) {
    for (const auto& candidate : application.windows()) {
      if (candidate && candidate->windowLevel() == platform::UIWindowLevelNormal) {
        window = candidate;
        break;
      }
    }
  }
  if (!window) return nullptr;
  const auto& subviews = window->subviews();
  if (!subviews.empty() && subviews.front()) {
    // In UIKit a controller's root view has that controller as its next responder, so this finds
    // the screen in front; otherwise the window's root controller serves.
    if (auto controller =
            std::dynamic_pointer_cast<platform::UIViewController>(subviews.front()->nextResponder())) {
      return controller;
    }
  }
  return window->rootViewController();
}

bool QKOAuthHelper::DTHandleOpenUrl(const std::shared_ptr<platform::NSURL>& url) {
  // onResp runs inside handleOpenURL and reads this mark, so it has to be set before the call and
  // cleared after it.
  handOff_ = HandOff::dingTalk;
  const bool taken = platform::DingTalkSDK::instance().handleOpenURL(url, this);
  handOff_ = HandOff::none;
  return taken;
}

bool QKOAuthHelper::WWKHandleOpenUrl(const std::shared_ptr<platform::NSURL>& url) {
  handOff_ = HandOff::weWork;
  const bool taken = platform::WeComSDK::instance().handleOpenURL(url, this);
  handOff_ = HandOff::none;
  return taken;
}

bool QKOAuthHelper::LarkHandleOpenUrl(const std::shared_ptr<platform::NSURL>& url) {
  handOff_ = HandOff::lark;
  // No delegate is passed here: Lark's was given along with the request.
  const bool taken = platform::LarkSDK::instance().handleOpenURL(url);
  handOff_ = HandOff::none;
  return taken;
}

void QKOAuthHelper::onResp(const std::shared_ptr<platform::WorkChatResponse>& response) {
  if (auto ding = std::dynamic_pointer_cast<platform::DingTalkAuthResponse>(response)) {
    // The hand-off is tested first, so a response from elsewhere leaves the asked flag set and the
    // real answer can still arrive.
    if (handOff_ != HandOff::dingTalk || !takeAsked(dingTalkAsked_)) return;
    if (dingTalkSSOBlock_) dingTalkSSOBlock_(ding->accessCode, ding->errorMessage);
  } else if (auto wecom = std::dynamic_pointer_cast<platform::WeComSSOResponse>(response)) {
    if (handOff_ != HandOff::weWork || !takeAsked(weWorkAsked_)) return;
    if (weworkSSOBlock_) weworkSSOBlock_(wecom->code, wecom->errStr);
  }
}

void QKOAuthHelper::larkSSODidFinish(const platform::LarkSSOResult& result) {
  // A failure may come from the SDK itself, outside any URL; a code only
  // with the URL Lark opened.
  const bool success = result.code.has_value();
  if (success && handOff_ != HandOff::lark) return;
  if (!takeAsked(larkAsked_)) return;
  // Tested after the flag is taken: an answer without a callback is used up and can't reach one
  // set later.
  if (!larkSSOBlock_) return;
  if (success) {
    larkSSOBlock_(result.code, std::nullopt);
  } else {
    // A failure without details becomes an empty text, not an absent one, so the callback can tell
    // it from a success.
    larkSSOBlock_(std::nullopt, result.error ? result.error->message : std::string());
  }
}
