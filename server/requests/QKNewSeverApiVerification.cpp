// Second factor, verification-code and password requests of the REST API.

#include <chrono>
#include <mutex>

#include "foundation/util/QKUtil.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/sdk/UnionKeySDK.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKSessionRequestSupport.h"

namespace sessreq {

// The union-key framework's response to the challenge for the signed-in user.
std::optional<std::string> challengeResponse(const QKNewSeverApi& api,
                                             const std::string& challenge) {
  const std::optional<std::string> user = api.currentUserId();
  if (!user) return std::nullopt;
  return platform::UnionKeySDK::instance().responseForChallenge(challenge, *user);
}

void noChallengeResponse(const QKHttpClient::Completion& completion) {
  if (!completion) return;
  auto response = std::make_shared<HttpResponse>();
  response->errorInfo = ErrorInfo::errorInfoWithType(
      "error", "no challenge response", "The two-factor framework has no answer for this user.");
  completion(response);
}

Json device(const std::optional<std::string>& deviceId, const std::optional<std::string>& sys) {
  return {{"device_id", text(deviceId)}, {"device_sys", text(sys)}};
}

std::string timestampNow() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // Whole seconds, the fraction cut off.
  return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

}  // namespace sessreq

void QKNewSeverApi::tfa_register(const std::optional<std::string>& deviceId,
                                 const std::optional<std::string>& token,
                                 const std::string& device_sys, QKHttpClient::Completion result) {
  using namespace sessreq;
  send(*this, "/tfa/register", "POST",
       {{"device_id", text(deviceId)}, {"token", text(token)}, {"device_sys", device_sys}},
       std::move(result));
}

void QKNewSeverApi::auth_registered(const std::string& deviceId, const std::string& device_sys,
                                    DeviceRegistedCompletion result) {
  using namespace sessreq;
  send(*this, "/tfa/registered", "GET", device(deviceId, device_sys),
       [result](const std::shared_ptr<HttpResponse>& reply) {
         if (result) result(QKDeviceRegistedResponse::responseWithHttpResponse(*reply));
       });
}

std::shared_ptr<QKDeviceRegistedResponse> QKNewSeverApi::syncAuthRegisterd(
    const std::optional<std::string>& deviceId, const std::optional<std::string>& deviceSys) {
  using namespace sessreq;
  return QKDeviceRegistedResponse::responseWithHttpResponse(
      *sendSync(sessionClient(*this, "/tfa/registered", "GET", device(deviceId, deviceSys))));
}

void QKNewSeverApi::tfa_unregister(const std::string& deviceId, const std::string& device_sys,
                                   QKHttpClient::Completion result) {
  using namespace sessreq;
  send(*this, "/tfa/unregister", "GET", device(deviceId, device_sys), std::move(result));
}

void QKNewSeverApi::tfa_qrcodeLogin(const std::string& challenge, const std::string& sid,
                                    QKHttpClient::Completion result) {
  using namespace sessreq;
  auto response = challengeResponse(*this, challenge);
  if (!response) return noChallengeResponse(result);
  send(*this, "/tfa/qrcode/login", "POST", {{"challenge", *response}, {"sid", sid}},
       std::move(result));
}

void QKNewSeverApi::tfaQRCodeLoginWithChallenge(const std::optional<std::string>& challenge,
                                                const std::optional<std::string>& sid,
                                                const std::optional<std::string>& option,
                                                QKHttpClient::Completion completion) {
  using namespace sessreq;
  const std::string response =
      text(challenge ? challengeResponse(*this, *challenge) : std::nullopt);
  send(*this, "/tfa/qrcode/login", "POST",
       {{"challenge", response}, {"sid", text(sid)}, {"option", text(option)}},
       std::move(completion));
}

void QKNewSeverApi::tfa_LoginConfirm(const std::string& challenge, const std::string& sid,
                                     const std::string& option, QKHttpClient::Completion result) {
  using namespace sessreq;
  auto response = challengeResponse(*this, challenge);
  if (!response) return noChallengeResponse(result);
  send(*this, "/tfa/login/confirm", "POST",
       {{"challenge", *response}, {"sid", sid}, {"option", option}}, std::move(result));
}

void QKNewSeverApi::tfa_scanNotify(const std::string& challenge, const std::string& sid,
                                   QKHttpClient::Completion result) {
  using namespace sessreq;
  send(*this, "/tfa/qrcode/scan_notify", "POST", {{"challenge", challenge}, {"sid", sid}},
       std::move(result));
}

void QKNewSeverApi::sendMobileCodeWithNumber(const std::optional<std::string>& number,
                                             const std::optional<std::string>& smsType,
                                             long codeOperation,
                                             QKHttpClient::Completion completion) {
  using namespace sessreq;
  const std::string timestamp = timestampNow();
  const std::string type = text(smsType).empty() ? "sms" : *smsType;
  send(*this, "/captcha/sendsms", "POST",
       {{"mobile", text(number)},
        {"type", type},
        {"op_type", std::to_string(codeOperation)},
        {"timestamp", timestamp},
        {"sig", text(QKUtil::signStringOfSendMobileCodeWithMobileNumber(text(number), timestamp))}},
       std::move(completion));
}

void QKNewSeverApi::sendEmailCodeWithEmailAddress(const std::optional<std::string>& email,
                                                  long codeOperation,
                                                  QKHttpClient::Completion completion) {
  using namespace sessreq;
  send(*this, "/captcha/sendemail", "POST",
       {{"email", text(email)}, {"op_type", std::to_string(codeOperation)}},
       std::move(completion));
}

void QKNewSeverApi::checkEmailOrMobileWithKey(const std::optional<std::string>& key,
                                              const std::optional<std::string>& code,
                                              long codeOperation,
                                              QKHttpClient::Completion completion) {
  using namespace sessreq;
  send(*this, "/captcha/check", "POST",
       {{"check_key", text(key)},
        {"verify_code", text(code)},
        {"op_type", std::to_string(codeOperation)}},
       std::move(completion));
}

void QKNewSeverApi::userCaptcheSend(const std::optional<std::string>& userName,
                                    const std::optional<std::string>& vantorToken,
                                    QKHttpClient::Completion completion) {
  using namespace sessreq;
  send(*this, "/user/captche_send", "POST",
       {{"user_slug", text(userName)}, {"vantor_token", text(vantorToken)}},
       std::move(completion));
}

void QKNewSeverApi::userCaptcheVerify(const std::optional<std::string>& userName,
                                      const std::optional<std::string>& vantorToken,
                                      const std::optional<std::string>& captcha,
                                      SessionCompletion completion) {
  using namespace sessreq;
  csrfLogin(*this, "/user/captche_verify",
            {{"user_slug", qk_safeStringWithAnyValue(userName)},
             {"vantor_token", qk_safeStringWithAnyValue(vantorToken)},
             {"captcha", qk_safeStringWithAnyValue(captcha)}},
            true, std::move(completion));
}

void QKNewSeverApi::modifyPasswordWithUser(const std::string& /*user: not sent*/,
                                           const std::string& password,
                                           const std::string& oldPassword,
                                           SessionCompletion result) {
  using namespace sessreq;
  send(*this, "/user/password/set", "POST", {{"old_password", oldPassword}, {"password", password}},
       [result](const std::shared_ptr<HttpResponse>& reply) {
         if (result) result(SessionResponse::responseWithHttpResponse(*reply));
       });
}

void QKNewSeverApi::modifyPasswordWithToken(const std::optional<std::string>& token,
                                            const std::optional<std::string>& oldPassword,
                                            const std::optional<std::string>& password,
                                            QKHttpClient::Completion completion) {
  using namespace sessreq;
  send(*this, "/user/password/modify", "POST",
       {{"token", text(token)}, {"old_password", text(oldPassword)}, {"password", text(password)}},
       std::move(completion));
}
