#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Dispatch.h"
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
  // The track across the bounds, the progress filled from the left.
  void drawRect(const CGRect& rect) const override;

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
  // Twelve spokes round the centre, the brightest one moving on a spoke
  // every twelfth of a second on the main queue's clock while animating.
  void drawRect(const CGRect& rect) const override;
  // The spoke drawn brightest now.
  int leadingSpoke() const;
  static constexpr int kSpokes = 12;

 protected:
  // ` animating`
  std::string describeSelf() const override;

 private:
  bool animating_ = false;
  bool hidesWhenStopped_ = true;
  // When it started, for the spokes' turn.
  Clock::time_point started_;
};

}  // namespace platform
