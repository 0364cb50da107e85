/*
 * Runs WeCom's single sign-on: registerApp supplies the scheme that answers arrive at, sendReq
 * records the request and starts the wait, and handleOpenURL turns the matching answer into one
 * delegate call.
 */
#include "platform/sdk/WeComSDK.h"

namespace platform {

WeComSDK& WeComSDK::instance() {
  static WeComSDK* sdk = new WeComSDK();
  return *sdk;
}

bool WeComSDK::registerApp(const std::string& appKey, const std::string& corpId,
                           const std::string& agentId) {
  if (appKey.empty() || corpId.empty() || agentId.empty()) return false;
  app_ = App{appKey, corpId, agentId};
  ++registrations_;
  return true;
}

bool WeComSDK::sendReq(const SSORequest& request) {
  if (!app_ || !isAppInstalled()) return false;
  sent_.push_back(request);
  beginRequest();
  return true;
}

bool WeComSDK::handleOpenURL(const std::shared_ptr<NSURL>& url,
                             WorkChatResponseDelegate* delegate) {
  std::optional<Answer> answer;
  // False leaves the URL to other handlers. True without an answer means it was WeCom's but
  // matched no waiting request.
  if (!takeURL(url, answer)) return false;
  if (answer && delegate) {
    auto response = std::make_shared<WeComSSOResponse>();
    response->code = answer->code;
    response->errStr = answer->error;
    // The caller's own state, not the random one takeURL compared.
    response->state = sent_.empty() ? "" : sent_.back().state;
    delegate->onResp(response);
  }
  return true;
}

void WeComSDK::resetForTesting() {
  resetRequestAndDevice();
  app_.reset();
  registrations_ = 0;
  sent_.clear();
}

}  // namespace platform
