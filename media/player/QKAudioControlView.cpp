/*
 * Builds and places the controls shown for a sound: a picture filling the view, a bar along the
 * top and one along the bottom, and play and pause buttons in the middle. Construction has two
 * steps, because the buttons and the slider need a shared pointer to the finished object. Showing
 * and hiding set alphas and two offsets, and the layout pass turns those offsets into the
 * positions of the bars.
 */
#include "media/player/QKAudioControlView.h"

#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKAudioControlView, QKMediaControlLayer);

using platform::CGFloat;

std::shared_ptr<QKAudioControlView> QKAudioControlView::make() {
  auto layer = std::shared_ptr<QKAudioControlView>(new QKAudioControlView());
  // Runs once the shared_ptr exists, since _prepare asks the object for a shared pointer to
  // itself.
  layer->_prepare();
  return layer;
}

void QKAudioControlView::_prepare() {
  auto self = sharedAs<QKMediaControlLayer>();
  // Has to come before the addSubview calls, because the bars, labels and slider are null until it
  // has made them.
  makeSharedViews(true);
  audioImageView_ = std::make_shared<platform::UIImageView>();
  audioImageView_->setImage(platform::UIImage::imageNamed("qk_video_music"));
  audioImageView_->setContentMode(platform::UIViewContentMode::Center);
  audioImageView_->setUserInteractionEnabled(true);
  backButton_ = qk_mediaLayerButton(self, "qk_video_back", &QKMediaControlLayer::backButtonTaped);
  moreButton_ = qk_mediaLayerButton(self, "qk_video_more", &QKMediaControlLayer::moreButtonTaped);
  // Added first so that the picture stays behind the bars and buttons.
  addSubview(audioImageView_);
  addSubview(topToolView_);
  addSubview(bottomToolView_);
  addSubview(playButton_);
  addSubview(pauseButton_);
  topToolView_->addSubview(backButton_);
  topToolView_->addSubview(titleLabel_);
  topToolView_->addSubview(moreButton_);
  bottomToolView_->addSubview(currentTimeLabel_);
  bottomToolView_->addSubview(slider_);
  bottomToolView_->addSubview(totalTimeLabel_);
}

void QKAudioControlView::layoutSubviews() {
  const CGFloat w = bounds().size.width;
  const CGFloat h = bounds().size.height;
  audioImageView_->setFrame(bounds());
  topToolView_->setFrame({0, topConstant_, w, 40});
  backButton_->setFrame({0, 0, 40, 40});
  moreButton_->setFrame({w - 40, 0, 40, 40});
  titleLabel_->setFrame({50, 0, w - 100, 40});
  // With h = 200 the bar starts at 160 while bottomConstant_ is 0, and at 200, just past the lower
  // edge, once it is 40.
  bottomToolView_->setFrame({0, h - 40 + bottomConstant_, w, 40});
  playButton_->setFrame({(w - 44) / 2, (h - 44) / 2, 44, 44});
  // Both buttons share one place, as the playback state hides one of them.
  pauseButton_->setFrame(playButton_->frame());
  currentTimeLabel_->setFrame({9, 6, 62, 28});
  totalTimeLabel_->setFrame({w - 9 - 62, 6, 62, 28});
  const CGFloat left = currentTimeLabel_->frame().maxX() + 4;
  // The slider fills the space between the labels, less 4 points on either side: for w = 320, left
  // is 9 + 62 + 4 = 75, the total label starts at 249, and the width is 249 - 4 - 75 = 170.
  slider_->setFrame({left, 5, totalTimeLabel_->frame().minX() - 4 - left, 30});
}

void QKAudioControlView::resetControlView() {
  bottomToolView_->setAlpha(1);
  slider_->setValue(0);
  slider_->setBufferValue(0);
  currentTimeLabel_->setText("00:00");
  totalTimeLabel_->setText("00:00");
  setBackgroundColor(platform::UIColor::clearColor());
  setPlayerbackState(1);
}

void QKAudioControlView::showControlView() {
  showBars(1);
  topConstant_ = 0;
  bottomConstant_ = 0;
  playButton_->setAlpha(1);
  pauseButton_->setAlpha(1);
  if (auto player = this->player()) player->setStatusBarHidden(false);
  // Laying out at once puts the frame changes inside the caller's animation block, so the bars
  // slide instead of jumping on a later pass.
  layOutNow();
}

void QKAudioControlView::hideControlView() {
  topConstant_ = -40;
  bottomConstant_ = 40;
  playButton_->setAlpha(0);
  pauseButton_->setAlpha(0);
  if (auto player = this->player()) player->setStatusBarHidden(false);
  showBars(0);
  layOutNow();
}
