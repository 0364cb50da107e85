#pragma once

#include <optional>
#include <string>

#include "platform/graphics/UIColor.h"
#include "platform/ui/UIView.h"

namespace platform {

// A thin bar that fills from the left with the progress, 0 to 1 (values
// outside are clamped). A change with animation shows its end at once, as
// every animation of this layer does.
class UIProgressView : public UIView {
  QK_OBJECT(UIProgressView)

 public:
  static constexpr CGFloat kHeight = 2;

  using UIView::UIView;

  float progress() const { return progress_; }
  void setProgress(float progress, bool animated = false);
  const std::optional<UIColor>& progressTintColor() const { return progressTint_; }
  void setProgressTintColor(std::optional<UIColor> color) { progressTint_ = color; }
  const std::optional<UIColor>& trackTintColor() const { return trackTint_; }
  void setTrackTintColor(std::optional<UIColor> color) { trackTint_ = color; }

  CGSize sizeThatFits(const CGSize& size) const override { return {size.width, kHeight}; }

 protected:
  // ` progress=0.42`
  std::string describeSelf() const override;

 private:
  float progress_ = 0;
  std::optional<UIColor> progressTint_;
  std::optional<UIColor> trackTint_;
};

// A spinner that turns while animating; hidden when stopped unless told not to.
class UIActivityIndicatorView : public UIView {
  QK_OBJECT(UIActivityIndicatorView)

 public:
  static constexpr CGFloat kSize = 37;

  using UIView::UIView;

  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool hides);

  CGSize sizeThatFits(const CGSize&) const override { return {kSize, kSize}; }

 protected:
  // ` animating`
  std::string describeSelf() const override;

 private:
  bool animating_ = false;
  bool hidesWhenStopped_ = true;
};

}  // namespace platform
