#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/graphics/UIColor.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIView.h"

namespace platform {
class UILabel;
}  // namespace platform

// The ring the ring of the progress view draws: an arc from strokeStart to
// strokeEnd (parts of a full turn from the top, clockwise), flat ends.
class QKPhotoPreviewRingLayer : public platform::CALayer {
  QK_OBJECT(QKPhotoPreviewRingLayer)

 public:
  double strokeStart = 0;
  double strokeEnd = 0;
  double lineWidth = 3;
  std::optional<platform::UIColor> strokeColor;
  platform::CGPoint centre;
  double radius = 0;  // of the ring's middle line

  void drawInContext(platform::CGContext& context) const override;
};

// The ring over a loading photo: spinning while no amount is known, filling
// while it is, then opening outward to uncover the photo. Main thread only.
class QKPhotoPreviewProgressView : public platform::UIView {
  QK_OBJECT(QKPhotoPreviewProgressView)

 public:
  explicit QKPhotoPreviewProgressView(const platform::CGRect& frame = {});

  bool indeterminate() const { return indeterminate_; }
  void setIndeterminate(bool indeterminate);
  bool showsText() const { return showsText_; }
  void setShowsText(bool shows);
  double progress() const { return progress_; }
  void setProgress(double progress) { setProgress(progress, true); }
  void setProgress(double progress, bool animated);
  double radius() const { return radius_; }
  void setRadius(double radius);
  double lineWidth() const { return progressLayer()->lineWidth; }
  void setLineWidth(double width);
  platform::UIColor tintColor() const;
  void setTintColor(const platform::UIColor& color);
  std::optional<platform::UIColor> textColor;
  double textSize = 0;
  std::function<void()> animationDidStopBlock;
  std::function<void()> progressDidStopBlock;  // kept; nothing calls it

  const std::shared_ptr<platform::UIView>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<platform::UIView> view);
  const std::shared_ptr<platform::CALayer>& backgroundLayer() const;
  const std::shared_ptr<QKPhotoPreviewRingLayer>& progressLayer() const;
  const std::shared_ptr<platform::UILabel>& textLabel();
  // The opening animation is under way.
  bool isOpening() const { return opening_; }

  void layoutSubviews() override;
  void animationDidStop(bool finished);

  static constexpr const char* kRotationKey = "transform.rotation";

 private:
  static std::shared_ptr<platform::UIView> _defaultBackgroundView();
  void _layoutTextLabel();
  void _performFinishAnimation();

  bool indeterminate_ = false;
  bool showsText_ = false;
  double progress_ = 0;
  double radius_ = 20;
  bool opening_ = false;
  std::shared_ptr<platform::UIView> backgroundView_;
  mutable std::shared_ptr<platform::CALayer> backgroundLayer_;
  mutable std::shared_ptr<QKPhotoPreviewRingLayer> progressLayer_;
  std::shared_ptr<platform::UILabel> textLabel_;
};
