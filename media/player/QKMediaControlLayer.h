#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/media/MediaPlayerController.h"
#include "platform/media/MediaSliderView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

// What the portrait, landscape and audio layers share: the title, the play
// and pause buttons, the time labels and the seek slider, and what they do
// with the player. A layer is made by its class's make(), which builds its
// views and lays them out by its constants; show and hide change only
// those constants and the alphas. Main thread only.
class QKMediaControlLayer : public platform::UIView, public platform::MediaSliderViewDelegate {
  QK_OBJECT(QKMediaControlLayer)

 public:
  using Player = platform::MediaPlayerController;

  // Held weakly.
  void setPlayer(const std::shared_ptr<Player>& player) { player_ = player; }
  std::shared_ptr<Player> player() const { return player_.lock(); }

  virtual void resetControlView() = 0;
  virtual void showControlView() = 0;
  virtual void hideControlView() = 0;
  virtual void showTitle(const std::string& title, platform::MediaFullScreenMode mode);

  void videoPlayerCurrentTime(double currentTime, double totalTime);
  void videoPlayerBufferTime(double bufferTime);
  void setPlayerbackState(unsigned long state);
  void playOrPause();
  bool shouldResponseGestureWithPoint(const platform::CGPoint& point, platform::MediaGestureType type);

  // Runs the back block; the landscape layer leaves full screen instead.
  virtual void backButtonTaped();
  void moreButtonTaped();
  void playButtonTaped();
  void pauseButtonTaped();

  void sliderTouchBegan(float value) override;
  void sliderValueChanged(float value) override;
  void sliderTouchEnded(float value) override;
  void sliderTapped(float value) override;

  std::function<void(double value, bool forward)> sliderValueChanging;
  std::function<void(double value)> sliderValueChangedBlock;
  std::function<void()> backButtonTapedBlock;
  std::function<void()> moreButtonTapedBlock;

  const std::shared_ptr<platform::UIView>& topToolView() const { return topToolView_; }
  const std::shared_ptr<platform::UIView>& bottomToolView() const { return bottomToolView_; }
  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::UIButton>& backButton() const { return backButton_; }
  const std::shared_ptr<platform::UIButton>& playButton() const { return playButton_; }
  const std::shared_ptr<platform::UIButton>& pauseButton() const { return pauseButton_; }
  const std::shared_ptr<platform::UILabel>& currentTimeLabel() const { return currentTimeLabel_; }
  const std::shared_ptr<platform::UILabel>& totalTimeLabel() const { return totalTimeLabel_; }
  const std::shared_ptr<platform::MediaSliderView>& slider() const { return slider_; }
  // How far the bars are moved out: the top bar's top and the bottom bar's
  // bottom constants.
  platform::CGFloat topConstant() const { return topConstant_; }
  platform::CGFloat bottomConstant() const { return bottomConstant_; }

 protected:
  QKMediaControlLayer() = default;
  // The shared views, made with their looks and actions; the subclass adds
  // them in its order.
  void makeSharedViews(bool largeMiddleButtons);
  void showBars(platform::CGFloat alpha);
  // The seek that ends a drag or a tap: it resumes playback once finished.
  void seekTo(double seconds);
  void layOutNow();

  std::weak_ptr<Player> player_;
  std::shared_ptr<platform::UIView> topToolView_;
  std::shared_ptr<platform::UIView> bottomToolView_;
  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<platform::UIButton> backButton_;
  std::shared_ptr<platform::UIButton> playButton_;
  std::shared_ptr<platform::UIButton> pauseButton_;
  std::shared_ptr<platform::UILabel> currentTimeLabel_;
  std::shared_ptr<platform::UILabel> totalTimeLabel_;
  std::shared_ptr<platform::MediaSliderView> slider_;
  platform::CGFloat topConstant_ = 0;
  platform::CGFloat bottomConstant_ = 0;
};

// The plain button of a layer, with its image and its action on the layer.
std::shared_ptr<platform::UIButton> qk_mediaLayerButton(const std::shared_ptr<QKMediaControlLayer>& layer,
                                                        const char* image,
                                                        void (QKMediaControlLayer::*action)());
