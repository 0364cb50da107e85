#include "account/otp/QKTFAConfirmViewController.h"

#include "app/config/QKAppStyle.h"
#include "foundation/ui/QKButtonHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UINavigationController.h"
#include "server/api/QKNetWork.h"
#include "transport/HttpResponse.h"

QK_CLASS(QKTFAConfirmViewController, QKBaseBackViewController);

using platform::CGRect;
using platform::UIColor;

namespace {

std::shared_ptr<platform::UILabel> makeLabel(double size, const UIColor& colour) {
  auto label = std::make_shared<platform::UILabel>();
  label->setFont(platform::UIFont::systemFontOfSize(size));
  label->setTextColor(colour);
  label->setTextAlignment(platform::NSTextAlignment::kCenter);
  label->setNumberOfLines(0);
  return label;
}

// A value of the request as text: a number as its decimal text, anything
// else missing as the empty text.
std::string textOf(const platform::Dictionary& dictionary, const char* key) {
  auto found = dictionary.find(key);
  if (found == dictionary.end()) return "";
  if (auto text = found->second.get<std::string>()) return *text;
  if (auto number = found->second.get<long>()) return std::to_string(*number);
  return "";
}

}  // namespace

std::shared_ptr<QKTFAConfirmViewController> QKTFAConfirmViewController::initWithConfirm(
    platform::Dictionary confirm) {
  auto screen = std::make_shared<QKTFAConfirmViewController>();
  screen->init(std::move(confirm));
  return screen;
}

void QKTFAConfirmViewController::init(platform::Dictionary confirm) {
  confirmDictionary_ = std::move(confirm);
  const UIColor text = UIColor::colorWithRed(40 / 255.0, 46 / 255.0, 61 / 255.0);
  titleLabel_ = makeLabel(18, text);
  titleLabel_->setFont(platform::UIFont::boldSystemFontOfSize(18));
  messageLabel_ = makeLabel(14, UIColor::colorWithRed(146 / 255.0, 156 / 255.0, 169 / 255.0));
  messageLabel_->setHidden(true);
  errorLabel_ = makeLabel(14, UIColor::colorWithRed(255 / 255.0, 27 / 255.0, 67 / 255.0));
  errorLabel_->setHidden(true);
  confirmBtn_ = QKAppStyle::loginStyleButtonWithTitle(std::nullopt);
  cancelBtn_ = QKAppStyle::hyperLinkStyleButtonWithTitle(std::nullopt);
  std::weak_ptr<QKTFAConfirmViewController> weak = sharedAs<QKTFAConfirmViewController>();
  confirmBtn_->addTarget(nullptr, [weak](platform::UIControl&, const platform::UIEvent*) {
    if (auto self = weak.lock()) self->confirmLoginAction();
  }, platform::UIControlEventTouchUpInside);
  cancelBtn_->addTarget(nullptr, [weak](platform::UIControl&, const platform::UIEvent*) {
    if (auto self = weak.lock()) self->cancelAction();
  }, platform::UIControlEventTouchUpInside);
}

void QKTFAConfirmViewController::viewDidLoad() {
  QKBaseBackViewController::viewDidLoad();
  view()->setBackgroundColor(UIColor::whiteColor());
  setTitle(QKUnity::getLocalizedString("Login confirm request"));
  titleLabel_->setText(QKUnity::getLocalizedString("Vantor Halvex login confirm request"));
  qk_setTitle(*confirmBtn_, QKUnity::getLocalizedString("Confirm Login"));
  qk_setTitle(*cancelBtn_, QKUnity::getLocalizedString("cancel"));
  errorLabel_->setText(QKUnity::getLocalizedString("confirm info fail"));
  for (const auto& v : std::vector<std::shared_ptr<platform::UIView>>{titleLabel_, messageLabel_, errorLabel_,
                                                                     confirmBtn_, cancelBtn_}) {
    view()->addSubview(v);
  }
}

void QKTFAConfirmViewController::viewDidLayoutSubviews() {
  const auto bounds = view()->bounds();
  const double width = bounds.width();
  titleLabel_->setFrame(CGRect(20, bounds.height() * 0.25, width - 40, 26));
  errorLabel_->setFrame(CGRect(20, bounds.height() * 0.25 + 40, width - 40, 20));
  messageLabel_->setFrame(CGRect(20, bounds.height() * 0.25 + 64, width - 40, 20));
  confirmBtn_->setFrame(CGRect(30, bounds.height() - 180, width - 60, 44));
  cancelBtn_->setFrame(CGRect(30, bounds.height() - 124, width - 60, 44));
}

void QKTFAConfirmViewController::confirmLogin(bool confirm) {
  // One answer at a time.
  if (sending_) return;
  sending_ = true;
  std::weak_ptr<QKTFAConfirmViewController> weak = sharedAs<QKTFAConfirmViewController>();
  QKNetWork::shardstance()->tfa_LoginConfirm(
      textOf(confirmDictionary_, "c"), textOf(confirmDictionary_, "sid"), confirm ? "confirm" : "cancel",
      [weak](const std::shared_ptr<HttpResponse>& response) {
        if (auto self = weak.lock()) self->replied(response ? response->status_code : std::nullopt);
      });
}

void QKTFAConfirmViewController::replied(const std::optional<std::string>& status) {
  sending_ = false;
  const bool ok = status == "200";
  errorLabel_->setHidden(ok);
  if (!ok) {
    messageLabel_->setHidden(false);
    messageLabel_->setText(QKUnity::getLocalizedString("Please resend again"));
    return;
  }
  if (auto presenter = presentingViewController()) {
    presenter->dismissViewControllerAnimated(true);
  } else if (auto navigation = navigationController(); navigation && navigation->viewControllers().size() > 1) {
    navigation->popViewControllerAnimated(true);
  }
}
