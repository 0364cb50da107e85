/*
 * Builds the layer for full-screen video and moves its bars and lock button by offsets instead of
 * by frames. showControlView and hideControlView write topConstant_, bottomConstant_ and
 * lockConstant_ and then lay out; layoutSubviews turns these offsets into frames, so a frame set
 * elsewhere lasts only until the next pass. The lock button's selected state is copied to the
 * player, and showControlView reads the lock back from the player to decide whether the bars may
 * come in.
 */
#include "media/player/QKVideoLandScapeControlView.h"

#include <cmath>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/MediaTimeFormatter.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIScreen.h"

QK_CLASS(QKVideoLandScapeControlView, QKMediaControlLayer);

using platform::CGFloat;

// Compares the sides' ratio cut to two decimals, so ratios from 2.16 to just below 2.17 match. 812
// by 375 gives 2.165 and 216, a match; 667 by 375 gives 177. Sorting the sides first makes the
// answer the same in portrait and landscape.
bool QKVideoLandScapeControlView::isNotchedScreen() {
  const platform::CGRect screen = platform::UIScreen::mainScreen().bounds();
  const CGFloat longSide = std::max(screen.size.width, screen.size.height);
  const CGFloat shortSide = std::min(screen.size.width, screen.size.height);
  // Bounds that are still empty would divide by zero.
  if (shortSide <= 0) return false;
  return static_cast<int>(longSide / shortSide * 100) == 216;
}

// Both set-up calls use sharedAs, which needs a shared_ptr that already owns the layer, so they
// run here and not in the constructor.
std::shared_ptr<QKVideoLandScapeControlView> QKVideoLandScapeControlView::make() {
  auto layer = std::shared_ptr<QKVideoLandScapeControlView>(new QKVideoLandScapeControlView());
  layer->_addNotifications();
  layer->_prepare();
  return layer;
}

QKVideoLandScapeControlView::~QKVideoLandScapeControlView() {
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
}

void QKVideoLandScapeControlView::_addNotifications() {
  // The centre keeps the block, so a strong pointer in it would keep the layer alive and its
  // destructor would not run to remove the observer.
  std::weak_ptr<QKVideoLandScapeControlView> weak = sharedAs<QKVideoLandScapeControlView>();
  platform::NSNotificationCenter::defaultCenter().addObserver(this, kStatusBarFrameNotification,
                                                              [weak](const platform::NSNotification&) {
                                                                if (auto self = weak.lock()) self->layOutControllerViews();
                                                              });
}

void QKVideoLandScapeControlView::layOutControllerViews() {
  layoutIfNeeded();
  setNeedsLayout();
}

void QKVideoLandScapeControlView::_prepare() {
  auto self = sharedAs<QKMediaControlLayer>();
  makeSharedViews(false);
  using Action = void (QKMediaControlLayer::*)();
  backButton_ = qk_mediaLayerButton(self, platform::media_images::kFullScreenBack,
                                    &QKMediaControlLayer::backButtonTaped);
  // The helper takes a pointer to a QKMediaControlLayer method, and lockButtonTaped belongs to
  // this class alone. The cast holds because the target passed along is this very object.
  lockBtn_ = qk_mediaLayerButton(self, platform::media_images::kUnlock,
                                 static_cast<Action>(&QKVideoLandScapeControlView::lockButtonTaped));
  lockBtn_->setImage(platform::UIImage::imageNamed(platform::media_images::kLock), platform::UIControlStateSelected);
  addSubview(topToolView_);
  topToolView_->addSubview(backButton_);
  topToolView_->addSubview(titleLabel_);
  addSubview(bottomToolView_);
  bottomToolView_->addSubview(playButton_);
  bottomToolView_->addSubview(pauseButton_);
  bottomToolView_->addSubview(currentTimeLabel_);
  bottomToolView_->addSubview(slider_);
  bottomToolView_->addSubview(totalTimeLabel_);
  addSubview(lockBtn_);
  // Comes last because it writes to the slider, the labels and the other shared views, which must
  // exist by then.
  resetControlView();
}

// At 667 wide on a screen without a notch, the play button spans 9 to 39 and the current time 43
// to 105. The total time starts at 596, which leaves the slider 109 to 592, a width of 483.
void QKVideoLandScapeControlView::layoutSubviews() {
  const CGFloat w = bounds().size.width;
  const CGFloat h = bounds().size.height;
  const bool notched = isNotchedScreen();
  auto player = this->player();
  // Without a player the layer is laid out as for landscape.
  const bool landscape =
      !player || player->orientationObserver().fullScreenMode() == platform::MediaFullScreenMode::Landscape;
  const CGFloat edge = notched && landscape ? 44 : 15;
  const CGFloat inner = notched && landscape ? 44 : 9;
  const CGFloat bottomHeight = notched ? 73 : 45;
  topToolView_->setFrame({0, topConstant_, w, 80});
  backButton_->setFrame({edge, 18, 44, 44});
  titleLabel_->setFrame({backButton_->frame().maxX() + 5, 25, w - backButton_->frame().maxX() - 5 - 15, 30});
  bottomToolView_->setFrame({0, h - bottomHeight + bottomConstant_, w, bottomHeight});
  playButton_->setFrame({inner, 5, 30, 30});
  pauseButton_->setFrame(playButton_->frame());
  currentTimeLabel_->setFrame({playButton_->frame().maxX() + 4, 6, 62, 28});
  totalTimeLabel_->setFrame({w - inner - 62, 6, 62, 28});
  const CGFloat left = currentTimeLabel_->frame().maxX() + 4;
  slider_->setFrame({left, 5, totalTimeLabel_->frame().minX() - 4 - left, 30});
  lockBtn_->setFrame({lockConstant_, (h - 40) / 2, 40, 40});
}

void QKVideoLandScapeControlView::resetControlView() {
  slider_->setValue(0);
  slider_->setBufferValue(0);
  currentTimeLabel_->setText("00:00");
  totalTimeLabel_->setText("00:00");
  setBackgroundColor(platform::UIColor::clearColor());
  setPlayerbackState(1);
  titleLabel_->setText("");
  showBars(1);
}

// While the screen is locked only the lock button comes in: the bars get offsets equal to their
// heights, 80 above and 45 or 73 below, and so stay outside the view.
void QKVideoLandScapeControlView::showControlView() {
  auto player = this->player();
  const bool locked = player && player->isLockedScreen();
  const bool notched = isNotchedScreen();
  lockBtn_->setAlpha(1);
  topConstant_ = locked ? -80 : 0;
  bottomConstant_ = locked ? (notched ? 73 : 45) : 0;
  lockConstant_ = notched ? 50 : 18;
  if (player) player->setStatusBarHidden(false);
  showBars(locked ? 0 : 1);
  layOutNow();
}

void QKVideoLandScapeControlView::hideControlView() {
  const bool notched = isNotchedScreen();
  topConstant_ = -80;
  bottomConstant_ = notched ? 73 : 45;
  // The button is 40 wide, so -47 puts its right edge at -7 and -82 puts it at -42, both past the
  // left edge.
  lockConstant_ = notched ? -82 : -47;
  showBars(0);
  lockBtn_->setAlpha(0);
  if (auto player = this->player()) player->setStatusBarHidden(true);
  layOutNow();
}

// Clears the button and the player's lock together, so the two agree the next time full screen is
// entered.
void QKVideoLandScapeControlView::backButtonTaped() {
  lockBtn_->setSelected(false);
  if (auto player = this->player()) {
    player->enterFullScreen(false, true);
    player->setLockedScreen(false);
  }
}

void QKVideoLandScapeControlView::lockButtonTaped() {
  // The button flips first, and its new state is what the player receives.
  lockBtn_->setSelected(!lockBtn_->isSelected());
  if (auto player = this->player()) player->setLockedScreen(lockBtn_->isSelected());
}
