#include "account/otp/QKScanCodeConfirmViewController.h"

#include "account/verify/QKCountDown.h"
#include "app/config/QKAppStyle.h"
#include "foundation/ui/QKButtonHelper.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "server/api/QKNetWork.h"
#include "transport/ErrorInfo.h"
#include "transport/HttpResponse.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKScanCodeConfirmViewController, QKBaseBackViewController);

using platform::CGRect;

std::shared_ptr<QKScanCodeConfirmViewController> QKScanCodeConfirmViewController::initWithScanCodeString(
    const std::optional<std::string>& scanCode) {
  auto screen = std::make_shared<QKScanCodeConfirmViewController>();
  screen->init(scanCode);
  return screen;
}

void QKScanCodeConfirmViewController::init(const std::optional<std::string>& scanCode) {
  scanCode_ = scanCode;
  auto parsed = QKUtil::stringToDictionary(scanCode);
  if (parsed && parsed->is_object()) scanned_ = std::make_shared<Json>(std::move(*parsed));
  titleLabel_ = std::make_shared<platform::UILabel>();
  titleLabel_->setText(QKUnity::getLocalizedString("Vantor Halvex login confirm request"));
  titleLabel_->setFont(platform::UIFont::boldSystemFontOfSize(18));
  titleLabel_->setTextColor(platform::UIColor::colorWithRed(40 / 255.0, 46 / 255.0, 61 / 255.0));
  titleLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  confirmLogin_ = QKAppStyle::loginStyleButtonWithTitle(QKUnity::getLocalizedString("Confirm Login"));
  cancelLogin_ = QKAppStyle::hyperLinkStyleButtonWithTitle(QKUnity::getLocalizedString("cancel"));
  std::weak_ptr<QKScanCodeConfirmViewController> weak = sharedAs<QKScanCodeConfirmViewController>();
  confirmLogin_->addTarget(nullptr, [weak](platform::UIControl&, const platform::UIEvent*) {
    if (auto self = weak.lock()) self->confirmLoginAction();
  }, platform::UIControlEventTouchUpInside);
  cancelLogin_->addTarget(nullptr, [weak](platform::UIControl&, const platform::UIEvent*) {
    if (auto self = weak.lock()) self->cancelLoginAction();
  }, platform::UIControlEventTouchUpInside);

  available_ = scanned_ && scanned_->contains("challenge");
  if (available_) {
    countDown_ = QKCountDown::countDownWithTotalSecends(kAnswerSeconds);
    countDown_->setCountCompleteBlock([weak](double, bool) {
      if (auto self = weak.lock()) self->_handleCountDownComplete();
    });
    countDown_->start();
  }
  applyState();
}

QKScanCodeConfirmViewController::~QKScanCodeConfirmViewController() {
  if (countDown_) {
    countDown_->setCountCompleteBlock(nullptr);
    countDown_->stop();
  }
}

std::string QKScanCodeConfirmViewController::field(const char* key) const {
  if (!scanned_ || !scanned_->contains(key)) return "";
  const Json& value = (*scanned_)[key];
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<long long>());
  if (value.is_number()) return value.dump();
  return "";
}

void QKScanCodeConfirmViewController::setAvailable(bool available) {
  available_ = available;
  applyState();
}

void QKScanCodeConfirmViewController::applyState() {
  qk_setTitle(*confirmLogin_, QKUnity::getLocalizedString(available_ ? "Confirm Login" : "scan again"));
  cancelLogin_->setHidden(!available_);
}

void QKScanCodeConfirmViewController::viewDidLoad() {
  QKBaseBackViewController::viewDidLoad();
  view()->setBackgroundColor(platform::UIColor::whiteColor());
  view()->addSubview(titleLabel_);
  view()->addSubview(confirmLogin_);
  view()->addSubview(cancelLogin_);
  applyState();
  qk_setTitle(*cancelLogin_, QKUnity::getLocalizedString("cancel"));
}

void QKScanCodeConfirmViewController::viewDidLayoutSubviews() {
  const auto bounds = view()->bounds();
  titleLabel_->setFrame(CGRect(20, bounds.height() * 0.3, bounds.width() - 40, 26));
  confirmLogin_->setFrame(CGRect(30, bounds.height() - 180, bounds.width() - 60, 44));
  cancelLogin_->setFrame(CGRect(30, bounds.height() - 124, bounds.width() - 60, 44));
}

void QKScanCodeConfirmViewController::confirmLoginAction() {
  if (!available_) {
    _reScanQRCode();
    return;
  }
  // One answer per challenge: a second tap while it runs sends nothing.
  if (answering_) return;
  answering_ = true;
  const std::string challenge = field("challenge");
  const std::string sid = field("tfa_sid");
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<QKScanCodeConfirmViewController> weak = sharedAs<QKScanCodeConfirmViewController>();
  QKNetWork::shardstance()->tfa_qrcodeLogin(challenge, sid, [weak](const std::shared_ptr<HttpResponse>& response) {
    auto self = weak.lock();
    if (!self) return;
    QKHUDHelper::hideHUDLoadingInView(self->view());
    const bool refused = !response || response->errorInfo;
    if (response && response->errorInfo) QKHUDHelper::showToastWithMessage(response->errorInfo->message);
    self->_dismissWithResult(refused ? kRefused : kConfirmed, true, std::nullopt);
  });
}

void QKScanCodeConfirmViewController::cancelLoginAction() {
  if (answering_) return;
  answering_ = true;
  const std::string challenge = field("challenge");
  const std::string sid = field("tfa_sid");
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<QKScanCodeConfirmViewController> weak = sharedAs<QKScanCodeConfirmViewController>();
  QKNetWork::shardstance()->requestTFALoginCancelWithChallenge(
      challenge, sid, [weak](const std::shared_ptr<HttpResponse>& response) {
        auto self = weak.lock();
        if (!self) return;
        QKHUDHelper::hideHUDLoadingInView(self->view());
        self->answering_ = false;  // a refused withdrawal leaves the challenge answerable
        if (response && !response->errorInfo) self->_dismissWithResult(kCancelled, true, std::nullopt);
      });
}

void QKScanCodeConfirmViewController::_handleCountDownComplete() {
  setAvailable(false);
  QKHUDHelper::showToastWithMessage(QKUnity::getLocalizedString("Confirming information expired"));
}

void QKScanCodeConfirmViewController::_reScanQRCode() {
  auto reader = std::make_shared<platform::QRCodeReaderViewController>();
  reader->setModalPresentationStyle(platform::UIModalPresentationStyle::FormSheet);
  reader->setDelegate(std::static_pointer_cast<platform::QRCodeReaderDelegate>(
      sharedAs<QKScanCodeConfirmViewController>()));
  reader_ = reader;
  presentViewController(reader, true);
}

void QKScanCodeConfirmViewController::readerDidScanResult(platform::QRCodeReaderViewController& reader,
                                                          const std::string& text) {
  reader.stopScanning();
  _dismissWithResult(kNewScan, true, text);
}

void QKScanCodeConfirmViewController::readerDidCancel(platform::QRCodeReaderViewController& reader) {
  reader.dismissViewControllerAnimated(true);
}

void QKScanCodeConfirmViewController::_dismissWithResult(int64_t result, bool animated,
                                                         const std::optional<std::string>& scanCode) {
  auto presenter = presentingViewController();
  std::shared_ptr<platform::UIViewController> dismisser =
      presenter ? presenter : sharedAs<platform::UIViewController>();
  // The screen lives until its delegate has heard the result.
  auto self = sharedAs<QKScanCodeConfirmViewController>();
  dismisser->dismissViewControllerAnimated(animated, [self, result, scanCode] {
    if (auto* d = self->delegate()) d->scanCodeConfirmViewControllerDidDismissedWithResult(*self, result, scanCode);
  });
}
