#include "account/verify/QKAuthorizeFailedViewController.h"

#include "app/config/QKAppStyle.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKAuthorizeFailedViewController, QKLoginBaseViewController);

using platform::CGRect;

std::shared_ptr<QKAuthorizeFailedViewController>
QKAuthorizeFailedViewController::authorizeFailedViewControllerWithOpenURL(
    std::shared_ptr<const QKUserContext> context,
    std::shared_ptr<platform::NSURL> openURL) {
  auto screen = std::make_shared<QKAuthorizeFailedViewController>(context);
  screen->openURL_ = std::move(openURL);
  return screen;
}

const std::shared_ptr<platform::UIView>& QKAuthorizeFailedViewController::centerView() {
  if (!centerView_) {
    centerView_ = std::make_shared<platform::UIView>();
    centerView_->setBackgroundColor(platform::UIColor::clearColor());
  }
  return centerView_;
}

const std::shared_ptr<platform::UIImageView>& QKAuthorizeFailedViewController::failedImageView() {
  if (!failedImageView_) {
    failedImageView_ = std::make_shared<platform::UIImageView>();
    failedImageView_->setImage(platform::UIImage::imageNamed(kFailedImage));
  }
  return failedImageView_;
}

const std::shared_ptr<platform::UILabel>& QKAuthorizeFailedViewController::failedLabel() {
  if (!failedLabel_) {
    failedLabel_ = std::make_shared<platform::UILabel>();
    failedLabel_->setText(QKUnity::getLocalizedString("login failed"));
    failedLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  }
  return failedLabel_;
}

const std::shared_ptr<platform::UIButton>& QKAuthorizeFailedViewController::loginButton() {
  if (!loginButton_) {
    loginButton_ = QKAppStyle::loginStyleButtonWithTitle(QKUnity::getLocalizedString("Login with blank"));
    std::weak_ptr<QKAuthorizeFailedViewController> weak = sharedAs<QKAuthorizeFailedViewController>();
    loginButton_->addTarget(nullptr, [weak](platform::UIControl&, const platform::UIEvent*) {
      if (auto self = weak.lock()) self->loginButtonTaped();
    }, platform::UIControlEventTouchUpInside);
  }
  return loginButton_;
}

void QKAuthorizeFailedViewController::viewDidLoad() {
  QKLoginBaseViewController::viewDidLoad();
  view()->addSubview(centerView());
  centerView()->addSubview(failedImageView());
  centerView()->addSubview(failedLabel());
  centerView()->addSubview(loginButton());
}

void QKAuthorizeFailedViewController::viewDidLayoutSubviews() {
  const auto bounds = view()->bounds();
  const double width = bounds.width();
  failedLabel()->sizeToFit();
  const double labelHeight = failedLabel()->frame().height();
  // image 80, 15, label, 25, button 44, 15: the centre view's height.
  const double height = 80 + 15 + labelHeight + 25 + 44 + 15;
  centerView()->setFrame(CGRect(0, (bounds.height() - height) / 2, width, height));
  failedImageView()->setFrame(CGRect((width - 80) / 2, 0, 80, 80));
  failedLabel()->setFrame(CGRect(0, 95, width, labelHeight));
  loginButton()->setFrame(CGRect((width - 150) / 2, 95 + labelHeight + 25, 150, 44));
}
