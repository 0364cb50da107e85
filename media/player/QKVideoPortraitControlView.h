#pragma once

#include "media/player/QKMediaControlLayer.h"

// The layer over a video out of full screen: back, title and more above;
// the large play or pause button in the middle; times, the slider and the
// full-screen button below.
class QKVideoPortraitControlView : public QKMediaControlLayer {
  QK_OBJECT(QKVideoPortraitControlView)

 public:
  static std::shared_ptr<QKVideoPortraitControlView> make();

  void resetControlView() override;
  void showControlView() override;
  void hideControlView() override;
  void layoutSubviews() override;
  void fullScreenButtonTaped();

  const std::shared_ptr<platform::UIButton>& moreButton() const { return moreButton_; }
  const std::shared_ptr<platform::UIButton>& fullScreenBtn() const { return fullScreenBtn_; }

 private:
  void _prepare();

  std::shared_ptr<platform::UIButton> moreButton_;
  std::shared_ptr<platform::UIButton> fullScreenBtn_;
};
