#pragma once

#include <memory>

#include "platform/ui/UIImageView.h"

// The transcoding picture: the loading icon turning round, one frame after
// the other, while it is shown. Main thread only.
class QKVideoLoadingImageView : public platform::UIImageView {
  QK_OBJECT(QKVideoLoadingImageView)

 public:
  static constexpr int kFrames = 12;
  static constexpr double kTurnSeconds = 1.2;

  // The still icon turned by one step per frame, as one animated image.
  static std::shared_ptr<platform::UIImage> turningImage(const std::shared_ptr<platform::UIImage>& still);

  ~QKVideoLoadingImageView() override;
  // Starts or stops stepping through the frames of the animated image.
  void startTurning();
  void stopTurning();
  bool isTurning() const { return static_cast<bool>(ticking_); }
  long shownFrame() const { return frame_; }

  void drawRect(const platform::CGRect& rect) const override;

 private:
  void step(const std::shared_ptr<bool>& ticking);

  long frame_ = 0;
  // Cleared to end the pending step.
  std::shared_ptr<bool> ticking_;
};
