#include "platform/sdk/DingTalkSDK.h"

namespace platform {

DingTalkSDK& DingTalkSDK::instance() {
  static DingTalkSDK* sdk = new DingTalkSDK();
  return *sdk;
}

bool DingTalkSDK::registerApp(const std::string& appId) {
  if (appId.empty()) return false;
  appId_ = appId;
  ++registrations_;
  return true;
}

bool DingTalkSDK::sendReq(const AuthRequest& request) {
  if (appId_.empty() || !isAppInstalled()) return false;
  sent_.push_back(request);
  beginRequest();
  return true;
}

bool DingTalkSDK::handleOpenURL(const std::shared_ptr<NSURL>& url,
                                WorkChatResponseDelegate* delegate) {
  std::optional<Answer> answer;
  if (!takeURL(url, answer)) return false;
  if (answer && delegate) {
    auto response = std::make_shared<DingTalkAuthResponse>();
    response->accessCode = answer->code;
    response->errorMessage = answer->error;
    delegate->onResp(response);
  }
  return true;
}

void DingTalkSDK::resetForTesting() {
  resetRequestAndDevice();
  appId_.clear();
  registrations_ = 0;
  sent_.clear();
}

}  // namespace platform
