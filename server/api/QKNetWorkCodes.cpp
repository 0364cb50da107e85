// Verification codes, the second verification's code and the password
// change: one request each, checked here before it is sent.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "foundation/values/QKStringValidators.h"
#include "server/api/QKNetWork.h"
#include "server/api/QKNetWorkLoginSupport.h"
#include "server/requests/QKNewSeverApi.h"
#include "transport/QKDomainHelper.h"

namespace {

// The flag of a code request's reply and the reply.
QKHttpClient::Completion codeReply(const QKSession& session,
                                   QKNetWork::CodeCompletion completion,
                                   bool checkDomain = false) {
  auto done = QKNetWorkCompletion::once(session, std::move(completion));
  return [done, checkDomain](const std::shared_ptr<HttpResponse>& response) {
    if (checkDomain && response) {
      QKDomainHelper::checkForceUpdateCurrentDomainWithHttpResponse(response.get());
    }
    done(QKNetWorkCompletion::flagOf(response).success, response);
  };
}

bool isEmailAddress(const std::optional<std::string>& text) {
  return text && !text->empty() && qk_isEmail(*text);
}

bool isMobileNumber(const std::optional<std::string>& text) {
  return text && !text->empty() && qk_isMobilePhone(*text);
}

constexpr const char* kSMSCodeType = "sms";

}  // namespace

void QKNetWork::sendMobileCodeWithNumber(const std::optional<std::string>& number,
                                         long codeOperation,
                                         CodeCompletion completion) {
  getNewSeverApi()->sendMobileCodeWithNumber(number, kSMSCodeType, codeOperation,
                                             codeReply(session(), std::move(completion), true));
}

void QKNetWork::sendEmailCodeWithEmailAddress(const std::optional<std::string>& email,
                                              long codeOperation,
                                              CodeCompletion completion) {
  if (!isEmailAddress(email)) {
    return QKNetWorkCompletion::now(session(), completion, false, std::shared_ptr<HttpResponse>());
  }
  getNewSeverApi()->sendEmailCodeWithEmailAddress(email, codeOperation,
                                                  codeReply(session(), std::move(completion)));
}

void QKNetWork::checkMobile(const std::optional<std::string>& number,
                            const std::optional<std::string>& code,
                            long codeOperation,
                            CodeCompletion completion) {
  if (!isMobileNumber(number)) {
    return QKNetWorkCompletion::now(session(), completion, false, std::shared_ptr<HttpResponse>());
  }
  getNewSeverApi()->checkEmailOrMobileWithKey(number, code, codeOperation,
                                              codeReply(session(), std::move(completion)));
}

void QKNetWork::checkEmail(const std::optional<std::string>& email,
                           const std::optional<std::string>& code,
                           long codeOperation,
                           CodeCompletion completion) {
  if (!isEmailAddress(email)) {
    return QKNetWorkCompletion::now(session(), completion, false, std::shared_ptr<HttpResponse>());
  }
  getNewSeverApi()->checkEmailOrMobileWithKey(email, code, codeOperation,
                                              codeReply(session(), std::move(completion)));
}

void QKNetWork::modifyPasswordWithOriginPassword(const std::optional<std::string>& originPassword,
                                                 const std::optional<std::string>& newPassword,
                                                 const std::optional<std::string>& token,
                                                 CodeCompletion completion) {
  getNewSeverApi()->modifyPasswordWithToken(token, originPassword, newPassword,
                                            codeReply(session(), std::move(completion)));
}

void QKNetWork::userCaptcheSend(const std::optional<std::string>& userName,
                                const std::optional<std::string>& vantorToken,
                                QKHttpClient::Completion completion) {
  getNewSeverApi()->userCaptcheSend(
      userName, vantorToken, QKNetWorkCompletion::response(session(), std::move(completion)));
}

void QKNetWork::userCaptcheVerify(const std::optional<std::string>& userName,
                                  const std::optional<std::string>& vantorToken,
                                  const std::optional<std::string>& captcha,
                                  SessionLoginCompletion completion) {
  auto done = QKNetWorkCompletion::once(session(), std::move(completion));
  auto self = sharedAs<QKNetWork>();
  auto api = getNewSeverApi();
  const QKSession::Generation generation = session().generation();
  api->userCaptcheVerify(
      userName, vantorToken, captcha,
      [self, api, userName, generation, done](const std::shared_ptr<SessionResponse>& reply) {
        // A refused code leaves the facade's session as it was.
        if (!reply || reply->errorInfo) {
          auto failed = qklogin::withUnreadableUser(reply);
          return done(false, failed->errorInfo, failed);
        }
        qklogin::takeSessionReply({.facade = self,
                                   .api = api,
                                   .reply = reply,
                                   .userName = userName,
                                   .domainLogin = true,
                                   .generation = generation},
                                  done);
      });
}

void QKNetWork::userOfflineCheck(const std::optional<std::string>& uid,
                                 const std::optional<std::string>& deviceId,
                                 QKHttpClient::Completion completion) {
  getNewSeverApi()->userOfflineCheck(
      uid, deviceId, QKNetWorkCompletion::response(session(), std::move(completion)));
}
