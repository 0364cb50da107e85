// The phone as the account's second factor: its registration, and the
// answers to QR-code and login confirmations.

#include <utility>

#include "foundation/util/QKUtil.h"
#include "server/api/QKBlockingCall.h"
#include "server/api/QKNetWork.h"
#include "server/api/QKNetWorkCompletion.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKSessionResponses.h"

namespace {

// The two values of the "option" parameter. Confirming and cancelling a QR-code login are the same
// request and differ in this word alone.
constexpr const char* kConfirmOption = "confirm";
constexpr const char* kCancelOption = "cancel";

}  // namespace

// The common shape of the plain calls here: a fresh request object takes the current session
// fields, and the caller's completion is wrapped together with the session before it is handed on.
void QKNetWork::tfa_register(const std::optional<std::string>& deviceId,
                             const std::optional<std::string>& token,
                             const std::string& device_sys, ResponseCompletion result) {
  getNewSeverApi()->tfa_register(deviceId, token, device_sys,
                                 QKNetWorkCompletion::response(session(), std::move(result)));
}

// Fills in this device's UUID and push token and leaves device_sys empty. The token is read at the
// time of the call, so a retry picks up a newer one.
void QKNetWork::requestTFARegisterWithCompletion(ResponseCompletion completion) {
  tfa_register(QKUtil::UUIDOfCurrentDevice(), getNewSeverApi()->deviceToken(), "",
               std::move(completion));
}

// retryTimes is the total number of attempts, not the number of repeats after a first one. With 3,
// requests go out until one succeeds or three have failed; with 0 or less nothing is sent and the
// completion gets null.
void QKNetWork::requestTFARegisterWithRetryTimes(long retryTimes, ResponseCompletion completion) {
  auto done = QKNetWorkCompletion::once(session(), std::move(completion));
  if (retryTimes <= 0) return done(nullptr);
  // The pending reply must not keep the facade alive. If the facade is gone by then, the reply is
  // delivered as it stands and no further attempt is made.
  std::weak_ptr<QKNetWork> weak = sharedAs<QKNetWork>();
  requestTFARegisterWithCompletion(
      [weak, retryTimes, done](const std::shared_ptr<HttpResponse>& reply) {
        auto self = weak.lock();
        // A missing reply counts as a failure just like one with an error. Starting from 3, the
        // count falls to 2 and then 1, where the test "> 1" fails and the last reply goes to the
        // caller, error included.
        if (self && (!reply || reply->errorInfo) && retryTimes > 1) {
          // Passes on this round's wrapped completion, not the caller's own, which was already
          // moved into it.
          return self->requestTFARegisterWithRetryTimes(retryTimes - 1, done);
        }
        done(reply);
      });
}

void QKNetWork::auth_registered(const std::string& deviceId, const std::string& device_sys,
                                DeviceRegistedCompletion result) {
  getNewSeverApi()->auth_registered(deviceId, device_sys,
                                    QKNetWorkCompletion::response(session(), std::move(result)));
}

void QKNetWork::requestAuthAlreadyRegisterStateWithCompletion(
    DeviceRegistedCompletion completion) {
  // Uses the same UUID and empty device_sys as the registration, so the question concerns the
  // entry that the registration made.
  auth_registered(QKUtil::UUIDOfCurrentDevice(), "", std::move(completion));
}

// Holds the calling thread until the answer is there. The result can be null, as it is when the
// tests call this from their main thread, so callers must check it.
std::shared_ptr<QKDeviceRegistedResponse> QKNetWork::syncRequestAuthAlreadyRegisterState() {
  return QKBlockingCall::wait<std::shared_ptr<QKDeviceRegistedResponse>>(
      [&] { return getNewSeverApi()->syncAuthRegisterd(QKUtil::UUIDOfCurrentDevice(), ""); });
}

void QKNetWork::tfa_unregister(const std::string& deviceId, const std::string& device_sys,
                               ResponseCompletion result) {
  getNewSeverApi()->tfa_unregister(deviceId, device_sys,
                                   QKNetWorkCompletion::response(session(), std::move(result)));
}

// Names the device by the same UUID it registered with; no push token is needed to remove it.
void QKNetWork::requestTFAUnregisterWithCompletion(ResponseCompletion completion) {
  tfa_unregister(QKUtil::UUIDOfCurrentDevice(), "", std::move(completion));
}

// Sends no option, unlike the confirm and cancel calls below, which go through a different request
// method.
void QKNetWork::tfa_qrcodeLogin(const std::string& challenge, const std::string& sid,
                                ResponseCompletion result) {
  getNewSeverApi()->tfa_qrcodeLogin(challenge, sid,
                                    QKNetWorkCompletion::response(session(), std::move(result)));
}

// The challenge and sid may be absent; they are passed on unchecked, and the option is fixed to
// "confirm".
void QKNetWork::requestTFALoginWithChallenge(const std::optional<std::string>& challenge,
                                             const std::optional<std::string>& sid,
                                             ResponseCompletion completion) {
  getNewSeverApi()->tfaQRCodeLoginWithChallenge(
      challenge, sid, kConfirmOption,
      QKNetWorkCompletion::response(session(), std::move(completion)));
}

// Cancelling is a request of its own with its own reply, so the completion reports whether the
// cancellation succeeded, not that the login did.
void QKNetWork::requestTFALoginCancelWithChallenge(const std::optional<std::string>& challenge,
                                                   const std::optional<std::string>& sid,
                                                   ResponseCompletion completion) {
  getNewSeverApi()->tfaQRCodeLoginWithChallenge(
      challenge, sid, kCancelOption,
      QKNetWorkCompletion::response(session(), std::move(completion)));
}

// Here the caller chooses the option, so both answers to a login confirmation go through this one
// method.
void QKNetWork::tfa_LoginConfirm(const std::string& challenge, const std::string& sid,
                                 const std::string& option, ResponseCompletion result) {
  getNewSeverApi()->tfa_LoginConfirm(challenge, sid, option,
                                     QKNetWorkCompletion::response(session(), std::move(result)));
}

void QKNetWork::tfa_scanNotify(const std::string& challenge, const std::string& sid,
                               ResponseCompletion result) {
  getNewSeverApi()->tfa_scanNotify(challenge, sid,
                                   QKNetWorkCompletion::response(session(), std::move(result)));
}
