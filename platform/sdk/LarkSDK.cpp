#include "platform/sdk/LarkSDK.h"

#include <utility>

#include "platform/foundation/Dispatch.h"

namespace platform {

LarkSDK& LarkSDK::instance() {
  static LarkSDK* sdk = new LarkSDK();
  return *sdk;
}

void LarkSDK::registerApps(std::vector<AppInfo> apps) {
  apps_ = std::move(apps);
  ++registrations_;
}

void LarkSDK::sendSSORequest(const SSORequest& request,
                             const std::shared_ptr<UIViewController>& presenting,
                             std::weak_ptr<LarkSDKDelegate> delegate) {
  sent_.push_back({request.service, presenting});
  if (apps_.empty()) {
    delegate_.reset();
    DispatchQueue::main().async([delegate = std::move(delegate)] {
      if (auto target = delegate.lock()) {
        target->larkSSODidFinish(
            {std::nullopt, Error{kErrorDomain, kNotRegisteredCode, "No app is registered."}});
      }
    });
    return;
  }
  delegate_ = std::move(delegate);
  beginRequest();
}

bool LarkSDK::handleOpenURL(const std::shared_ptr<NSURL>& url) {
  std::optional<Answer> answer;
  if (!takeURL(url, answer)) return false;
  if (!answer) return true;
  auto target = std::exchange(delegate_, {}).lock();
  if (!target) return true;
  if (answer->code && !answer->code->empty()) {
    target->larkSSODidFinish({answer->code, std::nullopt});
  } else {
    target->larkSSODidFinish(
        {std::nullopt, Error{kErrorDomain, kAnsweredErrorCode, answer->error.value_or("")}});
  }
  return true;
}

void LarkSDK::resetForTesting() {
  resetRequestAndDevice();
  apps_.clear();
  registrations_ = 0;
  sent_.clear();
  delegate_.reset();
}

}  // namespace platform
