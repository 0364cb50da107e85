#pragma once

#include <functional>
#include <memory>

#include "platform/media/AVPlayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIView.h"
#include "transfer/screens/picker/preview/QKImagePickerPreviewPageViewProtocol.h"
#include "transfer/screens/picker/preview/QKImagePickerTimer.h"

// A video page of the preview: the picture, and a 60-point play and pause
// button that hides 3 s after it shows; a tap on the page shows or hides
// it. A page that goes, or is reused, stops its playback. Main thread.
class QKImagePickerVideoView : public platform::UIView,
                               public QKImagePickerPreviewPageViewProtocol {
  QK_OBJECT(QKImagePickerVideoView)

 public:
  static constexpr platform::CGFloat kPlayButtonSide = 60;
  static constexpr double kButtonHideSeconds = 3.0;

  explicit QKImagePickerVideoView(const platform::CGRect& frame = {});
  ~QKImagePickerVideoView() override;

  void setAsset(const platform::ObjectPtr& asset) override;
  const platform::ObjectPtr& asset() const { return asset_; }
  void setTapBlock(std::function<void(bool)> block) override;
  void prepareForReuse() override;
  void prepareForMove() override;

  bool isPlaying() const { return playing_; }
  void setPlaying(bool playing);
  bool isPlayButtonShowing() const { return playButtonShowing_; }
  void setPlayButtonShowing(bool showing);

  const std::shared_ptr<platform::AVPlayerLayer>& videoLayer();
  const std::shared_ptr<platform::UIButton>& playButton();
  // The running hide timer, or a new one not yet started.
  const std::shared_ptr<QKImagePickerTimer>& timer();
  const std::shared_ptr<platform::UIGestureRecognizer>& tapRecognizer() const { return tap_; }

  void playButtonTaped() { setPlaying(!playing_); }
  void selfViewTaped(platform::UIGestureRecognizer& recognizer);
  void videoPlayComplete() { setPlaying(false); }
  void timerFired() { setPlayButtonShowing(false); }

  void layoutSubviews() override;

 private:
  void _prepare();

  bool prepared_ = false;
  platform::ObjectPtr asset_;
  std::function<void(bool)> tapBlock_;
  bool playing_ = false;
  bool playButtonShowing_ = false;
  std::shared_ptr<platform::AVPlayerLayer> videoLayer_;
  std::shared_ptr<platform::UIButton> playButton_;
  std::shared_ptr<QKImagePickerTimer> timer_;
  std::shared_ptr<platform::UIGestureRecognizer> tap_;
};
