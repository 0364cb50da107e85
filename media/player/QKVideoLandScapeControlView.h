#pragma once

#include "media/player/QKMediaControlLayer.h"

// The layer over a video in full screen: back and title above; the small
// play or pause button, times and slider below; the lock at the left edge.
class QKVideoLandScapeControlView : public QKMediaControlLayer {
  QK_OBJECT(QKVideoLandScapeControlView)

 public:
  static constexpr const char* kStatusBarFrameNotification = "UIApplicationDidChangeStatusBarFrameNotification";

  static std::shared_ptr<QKVideoLandScapeControlView> make();
  ~QKVideoLandScapeControlView() override;
  // Lays the layer out at once, then marks it for the next pass.
  void layOutControllerViews();

  void resetControlView() override;
  void showControlView() override;
  void hideControlView() override;
  void layoutSubviews() override;
  // Leaves full screen and unlocks; no block.
  void backButtonTaped() override;
  void lockButtonTaped();

  const std::shared_ptr<platform::UIButton>& lockBtn() const { return lockBtn_; }
  platform::CGFloat lockConstant() const { return lockConstant_; }
  // The tall screens of the notched phones.
  static bool isNotchedScreen();

 private:
  void _prepare();
  void _addNotifications();

  std::shared_ptr<platform::UIButton> lockBtn_;
  platform::CGFloat lockConstant_ = 18;
};
