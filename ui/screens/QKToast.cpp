/*
 * Shows a short message over a parent view, keeps it there for a time and fades it out. makeToast
 * builds the label, places and adds the toast and fades it in; the end of that fade starts the
 * timer, whose firing leads to dismiss, and the end of the fade-out removes the toast and runs the
 * completion. Sizes, colours and position come from the configuration.
 */
#include "ui/screens/QKToast.h"

#include <algorithm>
#include <cmath>

#include "foundation/ui/QKViewHelper.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UILabel.h"

using platform::CGFloat;

QKToast::QKToast(std::shared_ptr<platform::UIView> view, QKToastConfig::Ptr config)
    : parentView_(std::move(view)),
      config_(config ? std::move(config) : QKToastConfig::defaultConfig()) {
  // A message to read, not to touch: taps and the wheel reach the list or
  // button under it.
  setUserInteractionEnabled(false);
}

std::shared_ptr<QKToast> QKToast::toastWithView(std::shared_ptr<platform::UIView> view,
                                                QKToastConfig::Ptr config) {
  return std::make_shared<QKToast>(std::move(view), std::move(config));
}

std::shared_ptr<QKToast> QKToast::toastWithView(
    std::shared_ptr<platform::UIView> view,
    const std::function<void(QKToastConfig&)>& configUseBlock) {
  auto config = QKToastConfig::defaultConfig();
  // The block edits a fresh default configuration, so an empty one simply gives the defaults.
  if (configUseBlock) configUseBlock(*config);
  return toastWithView(std::move(view), std::move(config));
}

// Any value but 1 and 2 stays for two seconds, 0 and negative ones included.
double QKToast::aliveSeconds(long aliveTime) {
  switch (aliveTime) {
    case 1:
      return 0.5;
    case 2:
      return 1.0;
    default:
      return 2.0;
  }
}

double QKToast::readingSeconds(const std::optional<std::string>& message) {
  if (!message) return 0;
  // Characters, not bytes; a Chinese or Japanese character (three bytes
  // and more) takes about as long to read as two Latin letters.
  double characters = 0;
  for (unsigned char byte : *message) {
    // Continuation bytes of UTF-8 have the form 10xxxxxx; skipping them counts each character
    // once, at its first byte.
    if ((byte & 0xC0) == 0x80) continue;
    characters += byte >= 0xE0 ? 2 : 1;
  }
  // Fifteen Latin letters take a second, as do eight Chinese characters, nearly: 16 / 15. From a
  // count of 150 on the answer stays at 10.
  return std::min(characters / 15.0, 10.0);
}

void QKToast::makeToast(const std::optional<std::string>& message) {
  makeToast(message, 2);
}

void QKToast::makeToast(const std::optional<std::string>& message, long aliveTime) {
  makeToast(message, aliveTime, nullptr);
}

void QKToast::makeToast(const std::optional<std::string>& message,
                        long aliveTime,
                        Completion completion) {
  // Replaces the completion of an earlier showing, even with none.
  completionBlock_ = std::move(completion);
  // The centre depends on the toast's height, so the rebuild must come first.
  rebuildSelfWithMessage(message);
  setCenter(centerPoint());
  setAlpha(0);
  // Taking the toast out and adding it again puts it in front of its siblings.
  if (superview()) removeFromSuperview();
  if (auto parent = parentView()) parent->addSubview(sharedAs<UIView>());
  // The stay is the longer of the two: one second with a minimum of 3 becomes 3.
  aliveSeconds_ = std::max(aliveSeconds(aliveTime), minimumStaySeconds_);
  std::weak_ptr<QKToast> weak = sharedAs<QKToast>();
  UIView::animateWithDuration(
      config_->fadeAnimationDeration(), 0,
      platform::UIViewAnimationOptionCurveEaseOut |
          platform::UIViewAnimationOptionAllowUserInteraction,
      [weak] {
        if (auto self = weak.lock()) self->setAlpha(1);
      },
      [weak](bool) {
        auto self = weak.lock();
        if (!self) return;
        if (self->timer_) self->timer_->invalidate();
        // The parent holds the shown toast; the timer holds it weakly, as
        // the toast holds the timer.
        self->timer_ = platform::NSTimer::scheduledTimerWithTimeInterval(
            self->aliveSeconds_, false, [weak](platform::NSTimer&) {
              if (auto toast = weak.lock()) toast->timerDidFired();
            });
      });
}

void QKToast::timerDidFired() {
  dismiss();
}

void QKToast::dismiss() {
  if (timer_) timer_->invalidate();
  timer_.reset();
  std::weak_ptr<QKToast> weak = sharedAs<QKToast>();
  UIView::animateWithDuration(
      config_->fadeAnimationDeration(), 0,
      platform::UIViewAnimationOptionCurveEaseIn |
          platform::UIViewAnimationOptionBeginFromCurrentState,
      [weak] {
        if (auto self = weak.lock()) self->setAlpha(0);
      },
      [self = sharedAs<QKToast>()](bool) {
        self->removeFromSuperview();
        // Runs a copy, so that a completion which shows this toast again, and so replaces
        // completionBlock_, does not destroy the function being run.
        if (auto completion = self->completionBlock_) completion();
      });
}

void QKToast::rebuildSelfWithMessage(const std::optional<std::string>& message) {
  setBackgroundColor(config_->backgroundColor());
  qk_removeAllSubviews(*this);
  const CGFloat h = config_->horizontalPadding(), v = config_->verticalPadding();
  // Without a message the toast is padding alone; an empty message still gets a label.
  platform::CGSize size{2 * h, 2 * v};
  std::shared_ptr<platform::UILabel> label;
  if (message) {
    label = std::make_shared<platform::UILabel>();
    label->setNumberOfLines(static_cast<int>(config_->messageNumberOfLines()));
    label->setFont(config_->messageFont());
    label->setTextAlignment(platform::NSTextAlignment::kCenter);
    label->setLineBreakMode(platform::NSLineBreakMode::kByTruncatingTail);
    label->setTextColor(config_->messageColor());
    label->setBackgroundColor(platform::UIColor::clearColor());
    label->setAlpha(1);
    label->setText(*message);
    auto parentView = this->parentView();
    platform::CGSize parent = parentView ? parentView->bounds().size : platform::CGSize{};
    platform::CGSize most{parent.width * config_->maxWidthPercentage(),
                          parent.height * config_->maxHeightPercentage()};
    platform::CGSize fit = label->sizeThatFits(most);
    // Rounding up keeps a fraction of a point from cutting the text, and the limit is applied last
    // so that rounding cannot exceed it: 100.3 becomes 101, or 100.2 where that is the most
    // allowed. With no parent the limit is 0 by 0, and so is the label.
    platform::CGSize labelSize{std::min(std::ceil(fit.width), most.width),
                               std::min(std::ceil(fit.height), most.height)};
    label->setFrame({h, v, labelSize.width, labelSize.height});
    size = {labelSize.width + 2 * h, labelSize.height + 2 * v};
  }
  setFrame({frame().origin, size});
  // A radius of -1 means fully rounded ends: a toast 36 points high gets 18.
  layer().setCornerRadius(config_->cornerRadius() == -1 ? size.height / 2
                                                        : config_->cornerRadius());
  if (label) addSubview(label);
}

platform::CGPoint QKToast::centerPoint() const {
  auto parentView = this->parentView();
  if (!parentView) return {};
  platform::CGSize parent = parentView->bounds().size;
  // The parent's margins: the toast's own are none before it is in place.
  platform::UIEdgeInsets safe = parentView->safeAreaInsets();
  CGFloat half = frame().height() / 2;
  CGFloat y;
  // In a parent 800 high with safe margins of 44 and 34, padding 10 and a toast of 36, the centre
  // lies at 44 + 10 + 18 = 72 for 0, at 400 for 1 and at 800 - 18 - 44 = 738 for any other value.
  switch (config_->positon()) {
    case 0:
      y = safe.top + config_->verticalPadding() + half;
      break;
    case 1:
      y = parent.height / 2;
      break;
    default:
      y = parent.height - half - (safe.bottom + config_->verticalPadding());
      break;
  }
  return {parent.width / 2, y};
}
