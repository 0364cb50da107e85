#pragma once

#include "media/player/QKMediaControlLayer.h"
#include "platform/ui/UIImageView.h"

// The layer of a sound: the music picture behind the portrait layer's
// controls, without a full-screen button.
class QKAudioControlView : public QKMediaControlLayer {
  QK_OBJECT(QKAudioControlView)

 public:
  static std::shared_ptr<QKAudioControlView> make();

  void resetControlView() override;
  void showControlView() override;
  void hideControlView() override;
  void layoutSubviews() override;

  const std::shared_ptr<platform::UIImageView>& audioImageView() const { return audioImageView_; }
  const std::shared_ptr<platform::UIButton>& moreButton() const { return moreButton_; }

 private:
  void _prepare();

  std::shared_ptr<platform::UIImageView> audioImageView_;
  std::shared_ptr<platform::UIButton> moreButton_;
};
