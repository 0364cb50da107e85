/*
 * Builds the controls once and places them by frame arithmetic in layoutSubviews(), where two
 * offsets, topConstant_ and bottomConstant_, slide the bars in and out of view. Showing and hiding
 * set those offsets and the alpha of whichever middle button is not hidden, then ask for a layout.
 * make() creates the object before it runs _prepare(), because the buttons need a shared pointer
 * to their target and a constructor has none to give.
 */
#include "media/player/QKVideoPortraitControlView.h"

#include "platform/media/MediaTimeFormatter.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKVideoPortraitControlView, QKMediaControlLayer);

using platform::CGFloat;

std::shared_ptr<QKVideoPortraitControlView> QKVideoPortraitControlView::make() {
  auto layer = std::shared_ptr<QKVideoPortraitControlView>(new QKVideoPortraitControlView());
  layer->_prepare();
  return layer;
}

void QKVideoPortraitControlView::_prepare() {
  auto self = sharedAs<QKMediaControlLayer>();
  makeSharedViews(true);
  backButton_ = qk_mediaLayerButton(self, "qk_video_back", &QKMediaControlLayer::backButtonTaped);
  moreButton_ = qk_mediaLayerButton(self, "qk_video_more", &QKMediaControlLayer::moreButtonTaped);
  // The handler is a member of this class, while the target is passed as the base class, so the
  // member pointer is cast to match. The cast holds because self is an instance of this class.
  fullScreenBtn_ = qk_mediaLayerButton(self, platform::media_images::kFullScreen,
                                       static_cast<void (QKMediaControlLayer::*)()>(
                                           &QKVideoPortraitControlView::fullScreenButtonTaped));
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
  bottomToolView_->addSubview(fullScreenBtn_);
  // The reset writes to the bars, slider and labels, so it runs after they are in place.
  resetControlView();
  // A hidden bar is moved just past the edge, not removed; without clipping it would be drawn
  // outside the video.
  setClipsToBounds(true);
}

void QKVideoPortraitControlView::layoutSubviews() {
  const CGFloat w = bounds().size.width;
  const CGFloat h = bounds().size.height;
  topToolView_->setFrame({0, topConstant_, w, 40});
  backButton_->setFrame({0, 0, 40, 40});
  moreButton_->setFrame({w - 40, 0, 40, 40});
  titleLabel_->setFrame({50, 0, w - 100, 40});
  bottomToolView_->setFrame({0, h - 40 + bottomConstant_, w, 40});
  playButton_->setFrame({(w - 44) / 2, (h - 44) / 2, 44, 44});
  pauseButton_->setFrame(playButton_->frame());
  currentTimeLabel_->setFrame({9, 6, 62, 28});
  // The row is worked out from both ends and the slider takes the rest, so the order matters: the
  // total time reads the button's frame and the slider reads both labels. For w = 375 the button
  // starts at 338, the total time at 272 and the slider at 75, which leaves it 193 wide.
  fullScreenBtn_->setFrame({w - 9 - 28, 6, 28, 28});
  totalTimeLabel_->setFrame({fullScreenBtn_->frame().minX() - 4 - 62, 6, 62, 28});
  const CGFloat left = currentTimeLabel_->frame().maxX() + 4;
  slider_->setFrame({left, 5, totalTimeLabel_->frame().minX() - 4 - left, 30});
}

void QKVideoPortraitControlView::resetControlView() {
  bottomToolView_->setAlpha(1);
  slider_->setValue(0);
  slider_->setBufferValue(0);
  currentTimeLabel_->setText("00:00");
  totalTimeLabel_->setText("00:00");
  setBackgroundColor(platform::UIColor::clearColor());
  setPlayerbackState(1);
  titleLabel_->setText("");
}

void QKVideoPortraitControlView::showControlView() {
  showBars(1);
  topConstant_ = 0;
  bottomConstant_ = 0;
  if (!playButton_->isHidden()) playButton_->setAlpha(1);
  if (!pauseButton_->isHidden()) pauseButton_->setAlpha(1);
  if (auto player = this->player()) player->setStatusBarHidden(false);
  layOutNow();
}

// With these offsets the top bar lies from -40 to 0 and the bottom bar starts at h, each one bar
// height out of view.
void QKVideoPortraitControlView::hideControlView() {
  topConstant_ = -40;
  bottomConstant_ = 40;
  if (!playButton_->isHidden()) playButton_->setAlpha(0);
  if (!pauseButton_->isHidden()) pauseButton_->setAlpha(0);
  if (auto player = this->player()) player->setStatusBarHidden(false);
  showBars(0);
  layOutNow();
}

void QKVideoPortraitControlView::fullScreenButtonTaped() {
  if (auto player = this->player()) player->enterFullScreen(true, true);
}
