#include "account/verify/QKLoginServices.h"

#include "account/gesture/QKGesturePasswordServiceProtocol.h"
#include "account/manager/QKLoginUserManager.h"
#include "account/session/QKLoginModel.h"
#include "app/framework/QKMediator.h"

namespace QKLoginServices {

std::shared_ptr<QKAuthorizeServiceProtocolVersionPublic> publicLoginService() {
  return std::dynamic_pointer_cast<QKAuthorizeServiceProtocolVersionPublic>(
      QKMediator::sharedInstance().serviceWithProtocolString(QKAuthorizeServiceProtocol::kProtocolName));
}

bool loginWithLoginKey(const std::optional<std::string>& loginKey,
                       const std::optional<std::string>& password,
                       long loginType,
                       QKAuthorizeServiceProtocolVersionPublic::LoginCompletion completion) {
  auto service = publicLoginService();
  if (!service) return false;
  service->loginWithLoginKey(loginKey.value_or(""), password.value_or(""), loginType, std::move(completion));
  return true;
}

void showLoginGesturePasswordValidate() {
  if (auto gesture = QKMediator::sharedInstance().service<QKGesturePasswordServiceProtocol>()) {
    gesture->showLoginGesturePasswordValidate();
  }
}

void saveLogin(QKLoginUserManager& manager, const QKLoginModel& login, long loginType) {
  manager.saveUserInfoToUserDefaultsWithLoginModel(&login, loginType);
}

}  // namespace QKLoginServices

#include "account/login/QKLoginInputTableViewCell.h"

std::string QKLoginServices::phoneLoginKey(QKInternationalNumberCell& cell) {
  const std::string number = cell.text().value_or("");
  auto button = cell.areaCodeButton();
  const std::string area = button ? button->titleForState(platform::UIControlStateNormal).value_or("") : "";
  return area == "+86" ? number : area + "-" + number;
}
