/*
 * Covers a host view with a clear layer that has a centred bezel for a spinner and a text, and
 * fades it in and out. An overlay is found again by searching the host's subviews, so no separate
 * registry is kept. The hiding_ flag marks one that is on its way out, which lookups and further
 * hide calls then pass over.
 */
#include "platform/ui/LoadingOverlay.h"
#include "platform/ui/CALayer.h"

#include <algorithm>

#include "platform/graphics/UIFont.h"

namespace platform {

namespace {
constexpr double kOverlayFadeSeconds = 0.3;
constexpr CGFloat kOverlayMargin = 20;
}  // namespace

// The parts are created here but joined only in showHUDAddedTo, so an overlay constructed directly
// has no bezel in its view tree.
LoadingOverlay::LoadingOverlay()
    : bezel_(std::make_shared<UIView>()),
      indicator_(std::make_shared<UIActivityIndicatorView>()),
      label_(std::make_shared<UILabel>()) {
  setBackgroundColor(UIColor::clearColor());
  bezel_->layer().setCornerRadius(5);
  bezel_->setClipsToBounds(true);
  label_->setFont(UIFont::systemFontOfSize(16));
  label_->setTextAlignment(NSTextAlignment::kCenter);
  label_->setNumberOfLines(0);
  indicator_->startAnimating();
}

std::shared_ptr<LoadingOverlay> LoadingOverlay::showHUDAddedTo(const std::shared_ptr<UIView>& view,
                                                               bool animated) {
  if (!view) return nullptr;
  auto overlay = std::make_shared<LoadingOverlay>();
  overlay->addSubview(overlay->bezel_);
  overlay->bezel_->addSubview(overlay->indicator_);
  overlay->bezel_->addSubview(overlay->label_);
  overlay->setFrame(view->bounds());
  view->addSubview(overlay);
  if (animated) {
    // Alpha has to be 0 before the animation starts, or there would be nothing to fade from.
    overlay->setAlpha(0);
    UIView::animateWithDuration(kOverlayFadeSeconds, [overlay] { overlay->setAlpha(1); });
  }
  overlay->setNeedsLayout();
  overlay->layoutIfNeeded();
  return overlay;
}

std::shared_ptr<LoadingOverlay> LoadingOverlay::HUDForView(const std::shared_ptr<UIView>& view) {
  if (!view) return nullptr;
  const auto& subviews = view->subviews();
  // Searching from the back finds the overlay added last, which is the topmost. One that is fading
  // out is still a subview, so hiding_ is checked to skip it.
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
    auto overlay = std::dynamic_pointer_cast<LoadingOverlay>(*it);
    if (overlay && !overlay->hiding_) return overlay;
  }
  return nullptr;
}

bool LoadingOverlay::hideHUDForView(const std::shared_ptr<UIView>& view, bool animated) {
  auto overlay = HUDForView(view);
  if (!overlay) return false;
  overlay->hideAnimated(animated);
  return true;
}

void LoadingOverlay::setMode(Mode mode) {
  mode_ = mode;
  indicator_->setHidden(mode != Mode::Indeterminate);
  setNeedsLayout();
}

void LoadingOverlay::hideAnimated(bool animated) {
  if (hiding_) return;
  // Set before either path and not reset here, so a second call cannot start another fade or
  // removal.
  hiding_ = true;
  if (!animated) {
    removeFromSuperview();
    return;
  }
  // Both blocks hold a shared pointer, which keeps the overlay alive until the fade has ended and
  // removed it.
  auto self = sharedAs<LoadingOverlay>();
  UIView::animateWithDuration(
      kOverlayFadeSeconds, [self] { self->setAlpha(0); },
      [self](bool) { self->removeFromSuperview(); });
}

void LoadingOverlay::layoutSubviews() {
  auto bounds = this->bounds();
  // Four margins are two outside the bezel and two inside: a width of 320 leaves 240 for the text
  // and, from the text alone, a bezel of 280.
  CGFloat maxWidth = std::max<CGFloat>(0, bounds.width() - 4 * kOverlayMargin);
  bool spinning = mode_ == Mode::Indeterminate;
  CGSize spinner = spinning ? indicator_->sizeThatFits({}) : CGSize{0, 0};
  // The huge height lets long text wrap freely within maxWidth. Empty text counts as zero size, so
  // no blank line is reserved.
  CGSize text = label_->text().empty() ? CGSize{0, 0} : label_->sizeThatFits({maxWidth, 1e6});
  text.width = std::min(text.width, maxWidth);
  // The gap is added only between a spinner and a text; a spinner of 20 by 20 alone gives a bezel
  // of 60 by 60.
  CGFloat gap = spinning && text.height > 0 ? 4 : 0;
  CGFloat width = std::max(spinner.width, text.width) + 2 * kOverlayMargin;
  CGFloat height = spinner.height + gap + text.height + 2 * kOverlayMargin;
  width = std::max(width, height);  // never narrower than tall
  bezel_->setFrame({(bounds.width() - width) / 2, (bounds.height() - height) / 2, width, height});
  indicator_->setFrame(
      {(width - spinner.width) / 2, kOverlayMargin, spinner.width, spinner.height});
  // Without a spinner its height and the gap are both 0, so the text starts right at the top
  // margin.
  label_->setFrame(
      {(width - text.width) / 2, kOverlayMargin + spinner.height + gap, text.width, text.height});
}

}  // namespace platform
