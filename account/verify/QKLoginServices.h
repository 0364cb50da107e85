#pragma once

#include <memory>
#include <optional>
#include <string>

#include "account/manager/QKAuthorizeServiceProtocol.h"

class QKLoginModel;
class QKLoginUserManager;

// What the public edition's code and phone screens ask of the services
// they reach by protocol name: the login service, the gesture check after
// a sign-in, and the storing of the login for the next start. Main thread
// only.
namespace QKLoginServices {

// The configured edition's login service when it signs in by login key and
// type; none otherwise.
std::shared_ptr<QKAuthorizeServiceProtocolVersionPublic> publicLoginService();
// Answers whether a service took the login; the completion runs once.
bool loginWithLoginKey(const std::optional<std::string>& loginKey,
                       const std::optional<std::string>& password,
                       long loginType,
                       QKAuthorizeServiceProtocolVersionPublic::LoginCompletion completion);
// The gesture check when a pattern is set, else the home screen.
void showLoginGesturePasswordValidate();
// Stores the login record with the login user manager for the next start
// under the type.
void saveLogin(QKLoginUserManager& manager, const QKLoginModel& login, long loginType);

}  // namespace QKLoginServices

class QKInternationalNumberCell;

namespace QKLoginServices {

// The number as the server takes it: as typed with "+86", else the area
// code, a hyphen and the number.
std::string phoneLoginKey(QKInternationalNumberCell& cell);

}  // namespace QKLoginServices
