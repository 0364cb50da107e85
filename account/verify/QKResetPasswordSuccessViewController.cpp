/*
 * Shows the success image, the title and a line counting down to the return to the login page, and
 * reports progress and the end to a delegate. The countdown starts when the screen has appeared;
 * its change block updates the line and its completion block tells the delegate to go back. The
 * button takes the same way out by stopping the count. Views are made on first use and positioned
 * in placeSubViews, while the header and footer exist only once they have been asked for.
 */
#include "account/verify/QKResetPasswordSuccessViewController.h"

#include <cmath>

#include "app/config/QKAppStyle.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CAKeyframeAnimation.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIScreen.h"

QK_CLASS(QKResetPasswordSuccessViewController, QKLoginBaseTableViewController);

namespace {
double successScreenWidth() { return platform::UIScreen::mainScreen().bounds().size.width; }
}  // namespace

std::shared_ptr<QKResetPasswordSuccessViewController>
QKResetPasswordSuccessViewController::resetPasswordSuccessViewControllerWithLoginKey(
    std::shared_ptr<const QKUserContext> context,
    const std::optional<std::string>& loginKey) {
  return std::make_shared<QKResetPasswordSuccessViewController>(context, loginKey);
}

const std::shared_ptr<platform::UIImageView>& QKResetPasswordSuccessViewController::successImageView() {
  if (!successImageView_) {
    successImageView_ =
        std::make_shared<platform::UIImageView>(platform::UIImage::imageNamed("qk_reset_pass_success"));
    // Stays hidden until _playImageAnimation shows it, so the image is not seen at full size
    // before it pops in.
    successImageView_->setHidden(true);
  }
  return successImageView_;
}

const std::shared_ptr<platform::UILabel>& QKResetPasswordSuccessViewController::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = QKAppStyle::loginTitleStyleLabel();
    titleLabel_->setText(QKUnity::getLocalizedString("Set password successfully"));
  }
  return titleLabel_;
}

const std::shared_ptr<platform::UILabel>& QKResetPasswordSuccessViewController::autoRedirectLabel() {
  if (!autoRedirectLabel_) {
    autoRedirectLabel_ = QKAppStyle::loginSubTitleStyleLabel();
    autoRedirectLabel_->setFont(platform::UIFont::systemFontOfSize(14));
    autoRedirectLabel_->setTextColor(qk_colorWithRGB(0x929CA9));
  }
  return autoRedirectLabel_;
}

const std::shared_ptr<platform::UIButton>& QKResetPasswordSuccessViewController::reLoginButton() {
  if (reLoginButton_) return reLoginButton_;
  reLoginButton_ = QKAppStyle::loginStyleButtonWithTitle(QKUnity::getLocalizedString("re-login"));
  // The button belongs to the screen and keeps this action, so a strong capture would keep both
  // alive for good.
  std::weak_ptr<QKResetPasswordSuccessViewController> weak = sharedAs<QKResetPasswordSuccessViewController>();
  reLoginButton_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) self->reloginButtonTaped();
      },
      platform::UIControlEventTouchUpInside);
  return reLoginButton_;
}

// Makes the countdown without starting it; viewDidAppear does that. Both blocks hold the screen
// weakly, since the screen owns the countdown, and do nothing once the screen is gone.
const std::shared_ptr<QKCountDown>& QKResetPasswordSuccessViewController::countDown() {
  if (countDown_) return countDown_;
  countDown_ = QKCountDown::countDownWithTotalSecends(kCountDownSeconds);
  std::weak_ptr<QKResetPasswordSuccessViewController> weak = sharedAs<QKResetPasswordSuccessViewController>();
  countDown_->setCountChangedBlock([weak](double total, double rest) {
    if (auto self = weak.lock()) self->_handleCountChanged(total, rest);
  });
  countDown_->setCountCompleteBlock([weak](double, bool) {
    if (auto self = weak.lock()) self->_handleCountComplete();
  });
  return countDown_;
}

std::shared_ptr<platform::UIView> QKResetPasswordSuccessViewController::headerView() {
  if (!header_) {
    header_ = std::make_shared<platform::UIView>(platform::CGRect{0, 0, successScreenWidth(), 160});
    header_->addSubview(successImageView());
    header_->addSubview(titleLabel());
  }
  return header_;
}

std::shared_ptr<platform::UIView> QKResetPasswordSuccessViewController::footerView() {
  if (!footer_) {
    footer_ = std::make_shared<platform::UIView>(platform::CGRect{0, 0, successScreenWidth(), 150});
    footer_->addSubview(reLoginButton());
    footer_->addSubview(autoRedirectLabel());
  }
  return footer_;
}

void QKResetPasswordSuccessViewController::prepare() {
  QKLoginBaseTableViewController::prepare();
  // Fills the line with the full five seconds before the countdown runs, so it is not blank while
  // the screen comes in. A delegate that is already set also receives this first call, with total
  // and rest both 5.
  _handleCountChanged(kCountDownSeconds, kCountDownSeconds);
}

void QKResetPasswordSuccessViewController::placeSubViews() {
  QKLoginBaseTableViewController::placeSubViews();
  // The header and the footer are tested separately because either may not have been built yet.
  if (header_) {
    const double width = header_->bounds().size.width;
    // Centres the 68 point image: in a width of 375 it starts at x 153.5. It ends at y 85, which
    // leaves 15 above the title.
    successImageView()->setFrame({(width - 68) / 2, 17, 68, 68});
    titleLabel()->setFrame({0, 100, width, 30});
  }
  if (footer_) {
    const double width = std::max(0.0, footer_->bounds().size.width - 40);
    reLoginButton()->setFrame({20, 0, width, 44});
    // The line sits 15 below the 44 point button, from y 59 to 79, inside the footer's 150.
    autoRedirectLabel()->setFrame({20, 44 + 15, width, 20});
  }
}

void QKResetPasswordSuccessViewController::viewDidAppear(bool animated) {
  QKLoginBaseTableViewController::viewDidAppear(animated);
  countDown()->start();
  _playImageAnimation();
}

// Runs for the initial text and for each change the countdown reports. The rest is rounded to the
// nearest second, so 4.6 shows as 5 and 0.4 as 0; at zero or below the line is emptied. The
// delegate is told after the label has been set, so it sees the screen up to date.
void QKResetPasswordSuccessViewController::_handleCountChanged(double total, double rest) {
  if (rest > 0) {
    autoRedirectLabel()->setText(QKUnity::stringWithObjectFormat(
        QKUnity::getLocalizedString("Back to login page after %@s"), std::to_string(std::lround(rest))));
  } else {
    autoRedirectLabel()->setText("");
  }
  if (auto delegate = delegate_.lock()) delegate->resetPasswordSuccessViewController(*this, total, rest);
}

// Leaving is up to the delegate: with none set, or one already freed, the screen stays where it
// is.
void QKResetPasswordSuccessViewController::_handleCountComplete() {
  if (auto delegate = delegate_.lock()) delegate->completeToReloginAtResetPasswordSuccessViewController(*this);
}

// Stopping runs the countdown's end, which returns: one road for both.
void QKResetPasswordSuccessViewController::reloginButtonTaped() { countDown()->stop(); }

void QKResetPasswordSuccessViewController::_playImageAnimation() {
  auto pop = platform::CAKeyframeAnimation::animationWithKeyPath("transform");
  pop->setValues({0.1, 1.2, 0.9, 1.0});
  pop->setDuration(0.5);
  successImageView()->setHidden(false);
  successImageView()->layer().removeAllAnimations();
  successImageView()->layer().addAnimation(pop, "");
}
