#pragma once

#include <memory>

#include "platform/ui/UIImageView.h"
#include "platform/ui/UIProgressView.h"
#include "platform/ui/UIView.h"

namespace platform {

enum class MediaVolumeBrightnessType : long { Volume = 0, Brightness = 1 };

// The spinner over the picture.
class MediaLoadingView : public UIActivityIndicatorView {
  QK_OBJECT(MediaLoadingView)

 public:
  using UIActivityIndicatorView::UIActivityIndicatorView;
};

// Shows a volume or a brightness level with its icon, and goes 1 s after
// the last change. The system's own
// volume indicator is kept away while the hidden system volume view is
// placed (here: a flag, as the desktop shows none).
class MediaVolumeBrightnessView : public UIView {
  QK_OBJECT(MediaVolumeBrightnessView)

 public:
  MediaVolumeBrightnessView();

  static constexpr double kShownSeconds = 1.0;
  void updateProgress(float progress, MediaVolumeBrightnessType type);
  MediaVolumeBrightnessType volumeBrightnessType() const { return type_; }
  float progress() const;
  void addSystemVolumeView() { systemVolumeViewPlaced_ = true; }
  void removeSystemVolumeView() { systemVolumeViewPlaced_ = false; }
  bool isSystemVolumeViewPlaced() const { return systemVolumeViewPlaced_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<UIImageView> iconImageView_;
  std::shared_ptr<UIProgressView> progressView_;
  MediaVolumeBrightnessType type_ = MediaVolumeBrightnessType::Volume;
  // Set to end the pending hiding.
  std::shared_ptr<bool> hideCancelled_;
  bool systemVolumeViewPlaced_ = false;
};

}  // namespace platform
