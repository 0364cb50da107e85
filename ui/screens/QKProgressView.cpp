/*
 * Fades a progress panel in and out over the key window and keeps its bar and percentage in step.
 * progressViewWithTitle() builds the view and wires its subviews; after that setProgress() alone
 * is enough, as it shows the panel when needed. shown_ changes at the start of a fade, not at its
 * end, and guards showing and dismissal against repeats. A cancel action lasts from
 * setCancelAction() to the next dismissal and decides the panel's height as well as the button.
 * The tap handlers hold weak pointers, so they do not keep the view alive.
 */
#include "ui/screens/QKProgressView.h"

#include <cstdio>
#include <utility>

#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"

namespace {

constexpr double kPanelFadeSeconds = 0.2;
constexpr double kPanelWidth = 250;
// The height without the Cancel row; with it the panel is 132 + 44 = 176.
constexpr double kPanelHeight = 132;
constexpr double kCancelHeight = 44;

// Takes color channels from 0 to 255 but alpha from 0 to 1: a channel of 252 becomes about 0.988.
platform::UIColor panelRGB(double r, double g, double b, double a = 1) {
  return platform::UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, a);
}

}  // namespace

QKProgressView::QKProgressView(std::optional<std::string> title) : title_(std::move(title)) {}

std::shared_ptr<QKProgressView> QKProgressView::progressViewWithTitle(
    std::optional<std::string> title) {
  auto view = std::make_shared<QKProgressView>(std::move(title));
  // Runs after construction because the accessors it calls need a shared pointer to the view,
  // which does not exist yet inside the constructor.
  view->prepare();
  return view;
}

void QKProgressView::prepare() {
  if (prepared_) return;
  prepared_ = true;
  shown_ = false;
  canTouchToDismiss_ = false;
  // The backdrop goes in first, so that the panel lies above it.
  addSubview(blackBackgroundView());
  addSubview(contentView());
  contentView()->addSubview(titleLabel());
  contentView()->addSubview(progressLabel());
  contentView()->addSubview(progressView());
  contentView()->addSubview(cancelButton());
  titleLabel()->setText(title_.value_or(""));
}

void QKProgressView::setTitle(std::optional<std::string> title) {
  if (title == title_) return;
  title_ = std::move(title);
  titleLabel()->setText(title_.value_or(""));
}

const std::shared_ptr<platform::UIView>& QKProgressView::blackBackgroundView() {
  if (!blackBackgroundView_) {
    blackBackgroundView_ = std::make_shared<platform::UIView>();
    blackBackgroundView_->setBackgroundColor(platform::UIColor::colorWithWhite(0, 0.4));
    // The view owns the backdrop and the backdrop its recognizer; a strong pointer in the handler
    // would close a cycle and the view would not be freed.
    std::weak_ptr<QKProgressView> weak = sharedAs<QKProgressView>();
    blackBackgroundView_->addGestureRecognizer(
        std::make_shared<platform::UITapGestureRecognizer>([weak](platform::UIGestureRecognizer&) {
          if (auto self = weak.lock()) self->blackBackgroundViewTaped();
        }));
  }
  return blackBackgroundView_;
}

const std::shared_ptr<platform::UIView>& QKProgressView::contentView() {
  if (!contentView_) {
    contentView_ = std::make_shared<platform::UIView>();
    contentView_->setBackgroundColor(panelRGB(252, 252, 252, 0.8));
    contentView_->layer().setCornerRadius(5);
    contentView_->setClipsToBounds(true);
  }
  return contentView_;
}

const std::shared_ptr<platform::UILabel>& QKProgressView::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = std::make_shared<platform::UILabel>();
    titleLabel_->setFont(platform::UIFont::systemFontOfSize(14));
    titleLabel_->setTextColor(panelRGB(34, 34, 34));
    titleLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
    titleLabel_->setNumberOfLines(0);
  }
  return titleLabel_;
}

const std::shared_ptr<QKCountingLabel>& QKProgressView::progressLabel() {
  if (!progressLabel_) {
    progressLabel_ = std::make_shared<QKCountingLabel>();
    progressLabel_->setTextColor(panelRGB(17, 17, 17));
    progressLabel_->setFont(platform::UIFont::systemFontOfSize(12));
    progressLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
    progressLabel_->setAnimationDuration(1.0);
    // Prints whole percents: 41.6 gives "42 %".
    progressLabel_->setFormatBlock([](double value) {
      char text[64];
      std::snprintf(text, sizeof text, "%.0f %%", value);
      return std::string(text);
    });
    progressLabel_->countFrom(0, 0);
  }
  return progressLabel_;
}

const std::shared_ptr<platform::UIProgressView>& QKProgressView::progressView() {
  if (!progressView_) {
    progressView_ = std::make_shared<platform::UIProgressView>();
    progressView_->layer().setBorderWidth(0.5);
    progressView_->layer().setBorderColor(panelRGB(218, 220, 221));
    progressView_->setTrackTintColor(platform::UIColor::whiteColor());
    progressView_->setProgressTintColor(panelRGB(21, 123, 248));
    progressView_->setProgress(0);
  }
  return progressView_;
}

const std::shared_ptr<platform::UIButton>& QKProgressView::cancelButton() {
  if (!cancelButton_) {
    cancelButton_ = std::make_shared<platform::UIButton>();
    cancelButton_->setTitle(QKUnity::getLocalizedString(std::string("Cancel")),
                            platform::UIControlStateNormal);
    cancelButton_->setTitleColor(panelRGB(21, 123, 248), platform::UIControlStateNormal);
    cancelButton_->titleLabel()->setFont(platform::UIFont::systemFontOfSize(15));
    cancelButton_->layer().setBorderWidth(0.5);
    cancelButton_->layer().setBorderColor(panelRGB(218, 220, 221));
    // Stays hidden until setCancelAction() is given a non-null action.
    cancelButton_->setHidden(true);
    std::weak_ptr<QKProgressView> weak = sharedAs<QKProgressView>();
    cancelButton_->addAction(
        [weak](platform::UIControl&, const platform::UIEvent*) {
          auto self = weak.lock();
          if (!self) return;
          // Takes the action out before dismiss(), which clears cancelAction_; read afterwards it
          // would be null. Emptying the member also keeps a second tap during the fade from
          // running it again.
          auto action = std::exchange(self->cancelAction_, nullptr);
          self->dismiss();
          if (action) action();
        },
        platform::UIControlEventTouchUpInside);
  }
  return cancelButton_;
}

// A null action withdraws the offer: the button hides and the panel goes back to 132 high.
void QKProgressView::setCancelAction(Completion action) {
  cancelAction_ = std::move(action);
  cancelButton()->setHidden(!cancelAction_);
  placeSubViews();
}

void QKProgressView::show() {
  // setProgress() comes here on each update; returning early keeps the fade from starting over.
  if (shown_) return;
  if (!superview()) {
    auto window = platform::UIApplication::sharedApplication().keyWindow();
    if (window) window->addSubview(sharedAs<QKProgressView>());
  }
  shown_ = true;
  layer().removeAllAnimations();
  placeSubViews();
  blackBackgroundView()->setAlpha(0);
  contentView()->setAlpha(0);
  auto backdrop = blackBackgroundView();
  auto panel = contentView();
  platform::UIView::animateWithDuration(kPanelFadeSeconds, [backdrop, panel] {
    backdrop->setAlpha(1);
    panel->setAlpha(1);
  });
}

void QKProgressView::dismiss() {
  dismissWithCompletion(nullptr);
}

void QKProgressView::dismissWithCompletion(Completion completion) {
  // This also holds during the fade-out, so a second dismissal in that time returns without
  // running its completion.
  if (!shown_) return;
  layer().removeAllAnimations();
  shown_ = false;
  // The next operation under the panel says for itself whether it stops.
  cancelAction_ = nullptr;
  auto backdrop = blackBackgroundView();
  auto panel = contentView();
  std::weak_ptr<QKProgressView> weak = sharedAs<QKProgressView>();
  platform::UIView::animateWithDuration(
      kPanelFadeSeconds,
      [backdrop, panel] {
        backdrop->setAlpha(0);
        panel->setAlpha(0);
      },
      [weak, completion = std::move(completion)](bool) {
        auto self = weak.lock();
        // If the view is destroyed during the fade, the completion is dropped with it.
        if (!self) return;
        self->blackBackgroundView()->setAlpha(0);
        self->contentView()->setAlpha(0);
        // Reset after the fade, when the panel can no longer be seen; done earlier, the bar would
        // visibly fall to zero.
        self->progressView()->setProgress(0, false);
        self->progressLabel()->countFromCurrentValueTo(0);
        // An action set during the fade belongs to the next operation, so its button stays.
        if (!self->cancelAction_) self->cancelButton()->setHidden(true);
        self->removeFromSuperview();
        if (completion) completion();
      });
}

void QKProgressView::setProgress(double progress, bool animated) {
  show();
  progressView()->setProgress(static_cast<float>(progress), animated);
  // A count still under way starts again from the value it was going to
  // (the bar's last one), not from where its easing had got: started again
  // by every update of a running copy, an eased count never left its start
  // while the bar filled.
  // Each start waits a refresh or two before it shows a value, so it shows
  // where it starts from at once.
  auto& label = *progressLabel();
  // For example, an update to 40 percent that arrives during the count from 38 to 39 starts at 39.
  // With no count running, the label's present value is the start.
  const double from = label.timer() ? label.destinationValue() : label.currentValue();
  // The bar takes 0 to 1 and the label 0 to 100, so 0.42 counts to 42.
  label.countFrom(from, progress * 100);
  if (label.formatBlock()) label.setText(label.formatBlock()(from));
}

double QKProgressView::progress() {
  return progressView()->progress();
}

void QKProgressView::blackBackgroundViewTaped() {
  // The flag is read at the tap, so a change applies to a panel already on screen.
  if (canTouchToDismiss_) dismiss();
}

bool QKProgressView::accessibilityPerformEscape() {
  if (!shown_) return false;
  blackBackgroundViewTaped();
  // Reports Escape as handled even when the flag forbids closing; otherwise the key could go on to
  // the screen beneath.
  return true;
}

void QKProgressView::layoutSubviews() {
  placeSubViews();
}

// Centers the panel in the key window. In a window of 320 x 568 it sits at (35, 218); with a
// Cancel row it is 176 high and starts at y = 196.
void QKProgressView::placeSubViews() {
  if (auto window = platform::UIApplication::sharedApplication().keyWindow()) {
    setFrame(window->bounds());
  }
  auto bounds = this->bounds();
  blackBackgroundView()->setFrame(bounds);
  const double cancelHeight = cancelAction_ ? kCancelHeight : 0;
  const double height = kPanelHeight + cancelHeight;
  contentView()->setFrame({{(bounds.width() - kPanelWidth) / 2, (bounds.height() - height) / 2},
                           {kPanelWidth, height}});
  // Reaches one point past the panel at the left, right and bottom, where the panel's clipping
  // cuts the border off and leaves just the line on top. With no action the frame starts at 132,
  // below the panel's edge.
  cancelButton()->setFrame({{-1, kPanelHeight}, {kPanelWidth + 2, cancelHeight + 1}});
  double titleHeight = titleLabel()->sizeThatFits({kPanelWidth - 40, 1e6}).height;
  titleLabel()->setFrame({{20, 35}, {kPanelWidth - 40, titleHeight}});
  double barTop = kPanelHeight - 35 - 4;
  progressView()->setFrame({{30, barTop}, {kPanelWidth - 60, 4}});
  double labelTop = 35 + titleHeight;
  // The bar's top is 132 - 35 - 4 = 93, so a title 17 high leaves 93 - 52 = 41 for the percentage.
  // A title higher than 58 would make this negative, hence the floor of 0.
  progressLabel()->setFrame({{0, labelTop}, {kPanelWidth, std::max(0.0, barTop - labelTop)}});
}
