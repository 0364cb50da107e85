/*
 * Runs the screen that plays one audio or video file and offers the actions of its more sheet.
 * viewDidLoad builds and places the views and then calls _prepareData, where each edition picks a
 * local copy, an online stream or a download; a path that yields a URL ends in _playVideoWithURL,
 * which creates the player on first use. Asynchronous callbacks hold the screen weakly.
 * retryCancelled_ ends the transcoding retries once the screen is left, and downloading_ makes
 * navigationShouldPop ask before leaving.
 */
#include "media/player/QKVideoPlayerViewController.h"

#include <algorithm>

#include "account/session/QKLoginModel.h"
#include "analytics/QKAnalysis.h"
#include "app/framework/QKMediator.h"
#include "commonuse/model/QKCollectServiceProtocol.h"
#include "files/model/QKFileIconHelper.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKPriviligeHelper.h"
#include "files/model/QKFileServiceProtocol.h"
#include "foundation/ui/QKAlertHelper.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "links/model/QKDeliveryServiceProtocol.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIStatusBar.h"
#include "preview/QKPreviewHelper.h"
#include "preview/QKPreviewRequest.h"
#include "server/api/QKNetWork.h"
#include "transfer/engine/QKTransferManager.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "transport/QKUserAgentHelper.h"
#include "ui/screens/QKHUDHelper.h"

// Each of the three classes registers initWithParams: with the same base method, so both editions
// receive their request in the same way.
QK_CLASS(QKVideoPlayerViewController, QKBaseBackViewController, QKVideoPlayerViewControllerProtocol)
    .method("initWithParams:", &QKVideoPlayerViewController::initWithParams);
QK_CLASS(QKVideoPlayerViewControllerVersionPublic, QKVideoPlayerViewController)
    .method("initWithParams:", &QKVideoPlayerViewController::initWithParams);
QK_CLASS(QKVideoPlayerViewControllerVersionPrivate, QKVideoPlayerViewController)
    .method("initWithParams:", &QKVideoPlayerViewController::initWithParams);

using platform::CGFloat;
using H = QKPreviewHelper;

namespace {

std::string playerText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

platform::UIColor rgb(int r, int g, int b) { return platform::UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0); }

// Null when the mediator has no such service or when the object is of another type, so callers
// test the result before use.
template <class P>
std::shared_ptr<P> service() {
  return std::dynamic_pointer_cast<P>(QKMediator::sharedInstance().serviceWithProtocolString(P::kProtocolName));
}

// The statistics event of a sheet action.
void recordBrowserHit(const char* type) {
  QKAnalysis::recordDefaultEventWithStatType("halvex_file__browser_hit", type, std::nullopt);
}

}  // namespace

// The flag is shared with any waiting retry block, so setting it stops that block although the
// screen is going. The player exists only if something was about to play, hence the test.
QKVideoPlayerViewController::~QKVideoPlayerViewController() {
  *retryCancelled_ = true;
  if (mediaPlayerController_) mediaPlayerController_->stop();
  mediaPlayerController_.reset();
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
}

// Parameters without a request leave previewRequest_ as it was, possibly null, which is why later
// code checks it before each use.
void QKVideoPlayerViewController::initWithParams(const platform::Dictionary& params) {
  if (auto request = previewRequestInParams(params)) previewRequest_ = request;
}

// Creates the player on first call. It needs the container and control view, so it may only be
// called after _prepare. Code that merely wants to know about a running player reads
// mediaPlayerController_ directly, because calling this would create one.
const std::shared_ptr<platform::MediaPlayerController>& QKVideoPlayerViewController::mediaPlayerController() {
  if (mediaPlayerController_) return mediaPlayerController_;
  auto manager = std::make_shared<platform::MediaPlaybackManager>();
  // The header must be a JSON object before a key can be written into it through the mutable
  // pointer below.
  if (!manager->requestHeader()) manager->setRequestHeader(Json::object());
  // Every request of the media carries the client's user agent, and nothing
  // else of the session.
  (*manager->mutableRequestHeader())[platform::MediaPlaybackManager::kHTTPHeaderFieldsKey] = {
      {"User-Agent", QKUserAgentHelper::userAgentString()}};
  mediaPlayerController_ = platform::MediaPlayerController::playerWithPlayerManager(manager, playerContainerView_);
  mediaPlayerController_->setStatusBarHidden(true);
  // The two callbacks share the status bar: this one hides it after a turn that ended in full
  // screen, and the next one shows it before a turn for which the player does not report full
  // screen.
  mediaPlayerController_->orientationDidChange = [](platform::MediaPlayerController& player, bool) {
    if (player.isFullScreen()) {
      platform::UIApplication::sharedApplication().setStatusBarHidden(true, platform::UIStatusBarAnimation::Fade);
    }
  };
  mediaPlayerController_->orientationWillChange = [](platform::MediaPlayerController& player, bool) {
    if (!player.isFullScreen()) {
      platform::UIApplication::sharedApplication().setStatusBarHidden(false, platform::UIStatusBarAnimation::None);
    }
  };
  // Attached last, when the player already has its container and callbacks.
  mediaPlayerController_->setControlView(playerControlView_);
  return mediaPlayerController_;
}

// The order matters: _prepareData may show the download or transcoding views at once, so these
// must have been created and placed before it runs.
void QKVideoPlayerViewController::viewDidLoad() {
  QKBaseBackViewController::viewDidLoad();
  _prepare();
  _placeSubViews();
  _prepareData();
}

void QKVideoPlayerViewController::_prepare() {
  // The screen owns the control view and the back button, and they own these blocks; a strong
  // pointer would close a cycle and the destructor would not run.
  std::weak_ptr<QKVideoPlayerViewController> weak = sharedAs<QKVideoPlayerViewController>();
  view()->setBackgroundColor(platform::UIColor::blackColor());
  statusBarView_ = std::make_shared<platform::UIView>();
  statusBarView_->setBackgroundColor(platform::UIColor::blackColor());
  playerContainerView_ = std::make_shared<platform::UIView>();
  playerContainerView_->setBackgroundColor(platform::UIColor::blackColor());
  playerContainerView_->setClipsToBounds(true);
  playerControlView_ = QKMediaControlView::make();
  playerControlView_->backButtonTaped = [weak] {
    if (auto self = weak.lock()) self->naviPopBack();
  };
  playerControlView_->moreButtonTaped = [weak] {
    if (auto self = weak.lock()) self->_showMoreActionSheet();
  };
  playerControlView_->orientationWillChangeBlock = [weak](const platform::MediaOrientationObserver& observer) {
    if (auto self = weak.lock()) self->_handleOrientationWillChanged(observer);
  };
  playerControlView_->setFastViewAnimated(true);

  loadGifImageView_ = std::make_shared<QKVideoLoadingImageView>();
  // The frames are drawn once here; the view starts turning only when _setLoadSubviewsHide shows
  // it.
  loadGifImageView_->setImage(QKVideoLoadingImageView::turningImage(platform::UIImage::imageNamed("qk_video_loading")));
  loadGifImageView_->setHidden(true);
  loadLabel_ = std::make_shared<platform::UILabel>();
  loadLabel_->setText(playerText("Video transcoding..."));
  loadLabel_->setTextColor(platform::UIColor::whiteColor());
  loadLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  loadLabel_->setHidden(true);
  loadBackButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  loadBackButton_->setImage(platform::UIImage::imageNamed("qk_video_back"), platform::UIControlStateNormal);
  loadBackButton_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) self->naviPopBack();
      },
      platform::UIControlEventTouchUpInside);
  loadBackButton_->setHidden(true);
  // The icon, text and bar are children of this view, so hiding it hides all three together.
  downloadingView_ = std::make_shared<platform::UIView>();
  downloadingView_->setHidden(true);
  downloadFileIconImageView_ = std::make_shared<platform::UIImageView>();
  downloadFileIconImageView_->setContentMode(platform::UIViewContentMode::Center);
  downloadStatusLabel_ = std::make_shared<platform::UILabel>();
  downloadStatusLabel_->setTextColor(platform::UIColor::whiteColor());
  downloadStatusLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  downloadStatusLabel_->setFont(platform::UIFont::systemFontOfSize(16));
  // A failure's text may need more than one line.
  downloadStatusLabel_->setNumberOfLines(0);
  downloadProgressView_ = std::make_shared<platform::UIProgressView>();
  downloadProgressView_->setProgressTintColor(rgb(44, 125, 241));
  downloadProgressView_->setTrackTintColor(rgb(248, 248, 248));

  // Later subviews lie on top, so the player's container goes in before the loading and download
  // views that must cover it.
  view()->addSubview(statusBarView_);
  view()->addSubview(playerContainerView_);
  view()->addSubview(loadGifImageView_);
  view()->addSubview(loadLabel_);
  view()->addSubview(loadBackButton_);
  view()->addSubview(downloadingView_);
  downloadingView_->addSubview(downloadFileIconImageView_);
  downloadingView_->addSubview(downloadStatusLabel_);
  downloadingView_->addSubview(downloadProgressView_);
}

// Uses the layout pass itself, so the first placement and later ones follow the same rules.
void QKVideoPlayerViewController::_placeSubViews() { viewDidLayoutSubviews(); }

void QKVideoPlayerViewController::viewDidLayoutSubviews() {
  // A layout pass can come before _prepare has made the views. This one is made first, and it
  // stands for all of them.
  if (!statusBarView_) return;
  const platform::CGRect all = view()->bounds();
  const CGFloat w = all.size.width;
  const CGFloat h = all.size.height;
  CGFloat bar = platform::statusBarFrame().size.height;
  // A hidden status bar reports no usable height, so a fixed one takes its place and the picture
  // does not jump up when the bar goes.
  if (platform::isStatusBarHidden() || bar <= 0) bar = isIphoneXSeries(platform::UIDevice::currentDevice()) ? 44 : 20;
  statusBarView_->setFrame({0, 0, w, bar});
  const CGFloat bottom = view()->safeAreaInsets().bottom;
  // In full screen the container's frame is left alone, or a layout pass would pull the picture
  // back to its place under the status bar. Otherwise 375 by 667 with a bar of 20 and no bottom
  // inset gives a container 647 high.
  if (!(mediaPlayerController_ && mediaPlayerController_->isFullScreen())) {
    playerContainerView_->setFrame({0, bar, w, std::max<CGFloat>(0, h - bar - bottom)});
  }
  loadBackButton_->setFrame({10, 10, 56, 56});
  loadGifImageView_->setFrame({(w - 60) / 2, (h - 60) / 2, 60, 60});
  const platform::CGSize label = loadLabel_->sizeThatFits({w, 40});
  loadLabel_->setFrame({(w - label.width) / 2, loadGifImageView_->frame().maxY() + 10, label.width, label.height});
  const platform::CGSize status = downloadStatusLabel_->sizeThatFits({w, 0});
  // Icon 56, gap 10, text, gap 10, bar 2: with a text 20 high the block is 98, the text starts at
  // 66 and the bar at 96. The block as a whole is centred, so a longer message moves the icon up.
  const CGFloat height = 56 + 10 + status.height + 10 + 2;
  downloadingView_->setFrame({0, (h - height) / 2, w, height});
  downloadFileIconImageView_->setFrame({(w - 56) / 2, 0, 56, 56});
  downloadStatusLabel_->setFrame({0, 66, w, status.height});
  downloadProgressView_->setFrame({20, 66 + status.height + 10, w - 40, 2});
}

void QKVideoPlayerViewController::viewWillAppear(bool animated) {
  QKBaseBackViewController::viewWillAppear(animated);
  if (mediaPlayerController_) mediaPlayerController_->setViewControllerDisappear(false);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, animated);
}

// The screen counts as left when it is no longer the top of its navigation stack, or has no stack.
// Another screen presented modally over it leaves it on top, so the retries go on underneath.
void QKVideoPlayerViewController::viewWillDisappear(bool animated) {
  QKBaseBackViewController::viewWillDisappear(animated);
  if (mediaPlayerController_) mediaPlayerController_->setViewControllerDisappear(true);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
  // Leaving ends the transcoding retries: no request after the pop.
  if (!navigationController() || !navigationController()->topViewController() ||
      navigationController()->topViewController().get() != this) {
    *retryCancelled_ = true;
    if (loadGifImageView_) loadGifImageView_->stopTurning();
  }
}

// Until a player exists the screen does not rotate.
bool QKVideoPlayerViewController::shouldAutorotate() const {
  return mediaPlayerController_ && mediaPlayerController_->shouldAutorotate();
}

// Returns true when the request is in local mode, even if the copy then turns out to be missing;
// the answer comes later through the callback. Callers must stop on true, or a second source would
// be started beside the local one.
bool QKVideoPlayerViewController::_prepareLocalMode() {
  if (!previewRequest_ || previewRequest_->previewMode != QKPreviewRequest::kLocalFileMode) return false;
  std::weak_ptr<QKVideoPlayerViewController> weak = sharedAs<QKVideoPlayerViewController>();
  // Only the copy whose content matches the file's hash plays.
  H::previewFileLocalPathWithPreviewFileModel(previewRequest_->fileModel, [weak](const std::optional<std::string>& path) {
    auto self = weak.lock();
    if (!self) return;
    // A missing path and an empty one are treated alike: the user is told and the screen closes.
    if (!path || path->empty()) return self->_toastAndPop("File does not exist or has been deleted.");
    self->_playVideoWithURL(platform::NSURL::fileURLWithPath(*path));
  });
  return true;
}

// Takes the localization key, not the translated text, since the lookup happens here.
void QKVideoPlayerViewController::_toastAndPop(const std::string& key) {
  QKHUDHelper::showToastWithMessage(QKUnity::getLocalizedString(key));
  naviPopBack();
}

void QKVideoPlayerViewControllerVersionPrivate::_prepareData() {
  if (_prepareLocalMode()) return;
  // The conditional yields a temporary shared_ptr, which the reference keeps alive to the end of
  // the method. Without a request it is null, and the checks below receive that null.
  const auto& file = previewRequest() ? previewRequest()->fileModel : nullptr;
  // Facts not listed keep their false defaults; canPreviewVideoOnline is left out because the
  // route reads it for the public edition only.
  const auto route = qk_videoPlayerRoute({
      .publicEdition = false,
      .playableType = H::isOneTypeOfMediaSupportPreviewWithFileModel(file, userLoginRecord()),
      .canPreview = QKPriviligeHelper::canPreviewWithModel(file),
      .canDownload = QKPriviligeHelper::canDownloadWithModel(file),
      .onlineType = H::isOneTypeOfAudioSupportOnlineWithFileModel(file) || H::isOneTypeOfVideoSupportOnlineWithFileModel(file),
      .offlineType =
          H::isOneTypeOfAudioSupportOfflineWithFileModel(file) || H::isOneTypeOfVideoSupportOfflineWithFileModel(file),
  });
  switch (route) {
    case QKVideoPlayerRoute::Unsupported:
      return _toastAndPop("The file format is not supported");
    case QKVideoPlayerRoute::Online:
      return _playVideoOnline();
    case QKVideoPlayerRoute::Download:
      return _downloadFileModel(file);
    case QKVideoPlayerRoute::NoPermission:
      return _toastAndPop("You do not have permission to preview");
  }
}

void QKVideoPlayerViewControllerVersionPublic::_prepareData() {
  if (_prepareLocalMode()) return;
  const auto& file = previewRequest() ? previewRequest()->fileModel : nullptr;
  // canPreview and the online and offline types are not filled in, as the public branch of
  // qk_videoPlayerRoute does not look at them. Here the account's switch alone opens the online
  // route for a playable type.
  const auto route = qk_videoPlayerRoute({
      .publicEdition = true,
      .playableType = H::isOneTypeOfMediaSupportPreviewWithFileModel(file, userLoginRecord()),
      .canDownload = QKPriviligeHelper::canDownloadWithModel(file),
      .canPreviewVideoOnline = userLoginRecord().canPreviewVideoOnline.get(),
  });
  switch (route) {
    case QKVideoPlayerRoute::Unsupported:
      return _toastAndPop("The file format is not supported");
    case QKVideoPlayerRoute::Online:
      return _playVideoOnline();
    case QKVideoPlayerRoute::Download:
      return _downloadFileModel(file);
    case QKVideoPlayerRoute::NoPermission:
      // This edition stays on the screen.
      QKHUDHelper::showToastWithMessage(playerText("You do not have permission to preview"));
      return;
  }
}

// Asks the server for a stream and plays it. While the answer is "transcoding" it shows the
// turning icon and asks again after kTranscodingRetrySeconds, for as long as that answer comes
// back and the screen has not been left.
void QKVideoPlayerViewController::_playOnline() {
  if (*retryCancelled_) return;
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<QKVideoPlayerViewController> weak = sharedAs<QKVideoPlayerViewController>();
  userFacade()->requestPreviewMovieOnlineWithFileMole(
      previewRequest_ ? previewRequest_->fileModel : nullptr,
      [weak](bool success, const std::shared_ptr<platform::NSURL>& stream, const std::shared_ptr<ErrorInfo>& error) {
        auto self = weak.lock();
        // The answer can arrive after the screen was destroyed, or after it was left but is still
        // held somewhere; either way nothing more happens.
        if (!self || *self->retryCancelled_) return;
        QKHUDHelper::hideHUDLoadingInView(self->view());
        // A stream is on the network: an address of another kind is not
        // followed.
        const bool network = stream && (stream->scheme() == "http" || stream->scheme() == "https");
        // Both conditions are needed. A success with a file address falls through to the end,
        // where it closes the screen, with a toast only if an error came along.
        if (success && network) {
          // An earlier round may have shown the transcoding views, which would otherwise cover the
          // picture.
          self->_setLoadSubviewsHide(true);
          return self->_playVideoWithURL(stream);
        }
        // The code is optional, so an error without one is handled as an ordinary failure.
        if (error && error->code.value_or("") == "transcoding") {
          self->_setLoadSubviewsHide(false);
          // Held weakly and cancelled with the screen.
          auto cancelled = self->retryCancelled_;
          platform::DispatchQueue::main().after(
              std::chrono::milliseconds(static_cast<long long>(kTranscodingRetrySeconds * 1000)), [weak, cancelled] {
                if (*cancelled) return;
                if (auto again = weak.lock()) again->_playVideoOnline();
              });
          return;
        }
        if (error) QKHUDHelper::showToastWithMessage(error->message);
        self->naviPopBack();
      });
}

// Downloads the file as a preview copy and plays it when done. The callback runs for progress as
// well as for the end: succeeded without finished updates the bar, finished brings the path, and
// not succeeded shows the error.
void QKVideoPlayerViewController::_downloadFileModel(const std::shared_ptr<QKFileListModel>& file) {
  // Captures the file by value because the callback uses the icon again long after this method has
  // returned.
  const auto icon = [file] { return platform::UIImage::imageNamed(QKFileIconHelper::localFileIconNameWithFileModel(file)); };
  const std::string loading = playerText("loading") + "...";
  // Shown before the transfer is asked for, so the back button is there from the first moment.
  _showDownloadViewWithImage(icon(), 0, loading);
  auto transmission = service<QKTransmissionServiceProtocol>();
  if (!transmission) return;
  std::weak_ptr<QKVideoPlayerViewController> weak = sharedAs<QKVideoPlayerViewController>();
  transmission->addPreviewTransmissionWithFileModel(
      file, [weak, icon, loading](bool succeeded, bool finished, const std::shared_ptr<QKTransmissionProgress>& progress,
                                  bool, const std::optional<std::string>& localPath,
                                  const std::shared_ptr<ErrorInfo>& error, const std::shared_ptr<QKFileListModel>&) {
        auto self = weak.lock();
        if (!self) return;
        if (!succeeded) {
          // The service's own message is preferred; the general text covers an error that is null
          // or has no message.
          return self->_showDownloadMessage(error && error->message ? *error->message : playerText("Download failed"));
        }
        if (finished) {
          // No path: the copy failed its hash check, or the record has none.
          if (!localPath || localPath->empty()) return self->_showDamagedCopy();
          // Clears downloading_ too, so leaving during playback no longer asks.
          self->_hideDownloadView();
          self->_playVideoWithURL(platform::NSURL::fileURLWithPath(*localPath));
          return;
        }
        float fraction = 0;
        // A total of zero would divide by zero, so the bar stays at 0 until the size is known. 50
        // of 200 units gives 0.25.
        if (progress && progress->totalUnitCount > 0) {
          fraction = static_cast<float>(progress->completedUnitCount) / static_cast<float>(progress->totalUnitCount);
        }
        self->_showDownloadViewWithImage(icon(), fraction, loading);
      });
}

// Runs again for each progress report, so each step here must bear repeating.
void QKVideoPlayerViewController::_showDownloadViewWithImage(const std::shared_ptr<platform::UIImage>& image,
                                                             float progress, const std::string& description) {
  downloading_ = true;
  downloadingView_->setHidden(false);
  loadBackButton_->setHidden(false);
  downloadProgressView_->setHidden(false);
  // The picture belongs to the same file throughout, so the first one is kept and later ones are
  // dropped.
  if (!downloadFileIconImageView_->image()) downloadFileIconImageView_->setImage(image);
  downloadStatusLabel_->setText(description);
  downloadProgressView_->setProgress(progress, true);
  // The text's height sets the place of the bar and the whole block, so a new text needs a new
  // layout.
  view()->setNeedsLayout();
}

// The download state keeps its icon and the way back; the text says what
// happened and the bar goes.
void QKVideoPlayerViewController::_showDownloadMessage(const std::string& message) {
  downloadingView_->setHidden(false);
  downloadStatusLabel_->setText(message);
  downloadProgressView_->setHidden(true);
  loadBackButton_->setHidden(false);
  view()->setNeedsLayout();
}

void QKVideoPlayerViewController::_showDamagedCopy() {
  // Nothing runs any more: leaving asks nothing.
  downloading_ = false;
  _showDownloadMessage(playerText(kDamagedCopyKey));
}

void QKVideoPlayerViewController::_hideDownloadView() {
  downloading_ = false;
  downloadingView_->setHidden(true);
  loadBackButton_->setHidden(true);
  // Puts the bar back to empty for the next time the view is shown.
  downloadProgressView_->setProgress(0, true);
}

// Shows or hides the icon, text and back button of the transcoding state together. The stepping is
// stopped along with hiding, so no delayed blocks keep running for a picture nobody sees.
void QKVideoPlayerViewController::_setLoadSubviewsHide(bool hide) {
  loadGifImageView_->setHidden(hide);
  if (hide) {
    if (loadGifImageView_) loadGifImageView_->stopTurning();
  } else {
    loadGifImageView_->startTurning();
  }
  loadLabel_->setHidden(hide);
  loadBackButton_->setHidden(hide);
  view()->setNeedsLayout();
}

// The steps run in order: control type, player, title, URL. The URL comes last so that the control
// view is attached and already knows its type and title when the player receives its media. A null
// URL changes nothing.
void QKVideoPlayerViewController::_playVideoWithURL(const std::shared_ptr<platform::NSURL>& url) {
  if (!url) return;
  const auto& file = previewRequest_ ? previewRequest_->fileModel : nullptr;
  playerControlView_->setControlType(H::isOneTypeOfAudioWithFileModel(file) ? 0 : 1);
  playerContainerView_->setHidden(false);
  auto& player = mediaPlayerController();
  playerControlView_->showTitle(H::previewFileNameWithPreviewRequest(previewRequest_).value_or(""),
                                platform::MediaFullScreenMode::Landscape);
  player->setAssetURL(url);
}

void QKVideoPlayerViewController::_handleOrientationWillChanged(const platform::MediaOrientationObserver& observer) {
  // Reads the field and not moreActionSheet(), which would build a sheet just to dismiss it.
  if (observer.isFullScreen() && moreActionSheet_) moreActionSheet_->dismiss();
}

// Returns true to let the pop go on. During a download it returns false and shows an alert
// instead, so the pop is refused now and started afresh from the alert if the user confirms.
std::optional<bool> QKVideoPlayerViewController::navigationShouldPop() {
  if (!downloading_) return true;
  auto alert = qk_alertControllerWithTitle(playerText("Message"), playerText("The files being loaded, whether you want to quit?"),
                                           playerText("cancel"), playerText("determine"), {});
  std::weak_ptr<QKVideoPlayerViewController> weak = sharedAs<QKVideoPlayerViewController>();
  qk_showInViewController(alert, sharedAs<QKVideoPlayerViewController>(),
                          [weak](const std::shared_ptr<platform::UIAlertController>& controller,
                                 const std::shared_ptr<platform::UIAlertAction>&, long index) {
                            auto self = weak.lock();
                            // Only the destructive button leaves; cancel keeps both the screen and
                            // the download.
                            if (!self || index != qk_destructiveButtonIndex(controller)) return;
                            const auto& file = self->previewRequest_ ? self->previewRequest_->fileModel : nullptr;
                            // The transfer is removed before the pop, since the user gave up the
                            // file. The task id is optional, and without one there is nothing to
                            // delete.
                            if (file && file->fileTaskId) QKTransferManager::deleteTransfer(*file->fileTaskId, true);
                            self->naviPopBack();
                          });
  return false;
}

// The more sheet ------------------------------------------------------------------------

const std::shared_ptr<QKActionSheet>& QKVideoPlayerViewController::moreActionSheet() {
  // The sheet is built once and reused. It holds no entries of its own but asks this screen for
  // them as its data source, so actionSheetItems_ must be filled before show().
  if (!moreActionSheet_) {
    moreActionSheet_ = QKActionSheet::actionSheetWithConfigUseBlock([](QKActionSheetConfig& c) {
      const auto grey = rgb(248, 248, 248);
      c.setTitleSeparatorColor()(platform::UIColor::colorWithRed(198 / 255.0, 205 / 255.0, 215 / 255.0, 0.4))
          ->setContentBackgroundColor()(grey)
          ->setTitleBackgroundColor()(grey)
          ->setItemHeight()(120)
          ->setItemImageSize()(56)
          ->setItemSpaceBetweenImageAndTitle()(8)
          ->setNumberOfLines()(1)
          ->setItemLineSpace()(0);
    });
    moreActionSheet_->setCancelTitle(playerText("cancel"));
    moreActionSheet_->setDataSource(sharedAs<QKVideoPlayerViewController>());
    moreActionSheet_->setDelegate(sharedAs<QKVideoPlayerViewController>());
  }
  return moreActionSheet_;
}

std::shared_ptr<QKActionSheetItem> QKVideoPlayerViewController::itemFor(QKVideoPlayerAction action) {
  struct Look {
    const char* title;
    const char* icon;
    const char* selected;
  };
  // Indexed by the enum's value, so the rows must follow the order of QKVideoPlayerAction and not
  // the order on the sheet. Share is 6 and takes the seventh row, "Share Link"; a new action
  // without a row would read past the table. Recollect and Collect share a title and differ in
  // their icons.
  static const Look looks[] = {
      {"Download", "qk_actionsheet_download", "qk_actionsheet_download_selected"},
      {"Update", "qk_actionsheet_update", "qk_actionsheet_update_selected"},
      {"Comments", "qk_actionsheet_comment", "qk_actionsheet_comment_selected"},
      {"Add To Favorite", "qk_actionsheet_recollect", "qk_actionsheet_recollect_selected"},
      {"Add To Favorite", "qk_actionsheet_collect", "qk_actionsheet_collect_seleted"},
      {"Unsubscribe", "qk_actionsheet_uncollect", "qk_actionsheet_uncollect"},
      {"Share Link", "qk_actionsheet_create_delivery", "qk_actionsheet_create_delivery_selected"},
      {"To the current", "qk_actionsheet_version_history", "qk_actionsheet_version_history_selected"},
      {"Open", "qk_actionsheet_share", "qk_actionsheet_share_selected"},
  };
  const Look& look = looks[static_cast<size_t>(action)];
  auto item = QKActionSheetItem::defaultItem();
  item->title = playerText(look.title);
  item->iconName = look.icon;
  item->selectedIconName = look.selected;
  return item;
}

// First half of opening the sheet: it finds out whether a local copy exists and passes the answer
// to the overload with two flags, which builds and shows the entries.
void QKVideoPlayerViewController::_showMoreActionSheetForEdition(bool publicEdition) {
  // "Open" needs a valid copy: its hash is read off the main queue, with
  // the loading indicator meanwhile.
  withLocalCopy(previewRequest_ ? previewRequest_->fileModel : nullptr,
                [publicEdition](QKVideoPlayerViewController& self, const std::optional<std::string>& path) {
                  self._showMoreActionSheetForEdition(publicEdition, path.has_value());
                });
}

// Looks up the file's local copy under a loading indicator and calls then with its path, or with
// nullopt when there is none. An empty path also becomes nullopt, so callers need only test for a
// value. The screen is passed in by reference, so then has no need to capture it, and then is not
// called once the screen has gone.
void QKVideoPlayerViewController::withLocalCopy(const std::shared_ptr<QKFileListModel>& file, LocalCopyThen then) {
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<QKVideoPlayerViewController> weak = sharedAs<QKVideoPlayerViewController>();
  H::previewFileLocalPathWithPreviewFileModel(file, [weak, then = std::move(then)](const std::optional<std::string>& path) {
    auto self = weak.lock();
    if (!self) return;
    // Removed before then runs, because then may put a sheet or a menu on the screen.
    QKHUDHelper::hideHUDLoadingInView(self->view());
    then(*self, path && !path->empty() ? path : std::nullopt);
  });
}

void QKVideoPlayerViewController::_showMoreActionSheetForEdition(bool publicEdition, bool hasLocalCopy) {
  const auto& file = previewRequest_ ? previewRequest_->fileModel : nullptr;
  auto& sheet = moreActionSheet();
  sheet->setTitle(H::previewFileNameWithPreviewRequest(previewRequest_));
  // Worked out afresh at each opening, since the facts can change in between. is_bookmark is text:
  // missing, empty and "0" mean not collected, anything else means collected. Without a file
  // revIndex is 0, which leaves out SetCurrentVersion.
  actionSheetActions_ = qk_videoPlayerActions({
      .functions = previewRequest_ ? previewRequest_->previewFunctions() : 0,
      .canDownload = QKPriviligeHelper::canDownloadWithModel(file),
      .canComment = QKPriviligeHelper::canCommentWithModel(file),
      .canCreateLink = QKPriviligeHelper::canCreateLinkWithModel(file),
      .isBookmark = file && !file->is_bookmark.value_or("").empty() && file->is_bookmark.value_or("") != "0",
      .revIndex = file ? file->rev_index : 0,
      .hasLocalCopy = hasLocalCopy,
      .publicEdition = publicEdition,
  });
  // Items and actions run in parallel: the item at an index belongs to the action at the same
  // index, and the tap handler relies on this. Change both lists together.
  actionSheetItems_.clear();
  for (auto action : actionSheetActions_) actionSheetItems_.push_back(itemFor(action));
  // With nothing to offer, no sheet is shown.
  if (actionSheetItems_.empty()) return;
  sheet->show();
}

long QKVideoPlayerViewController::numberOfItemsAtActionSheet(QKActionSheet&) {
  return static_cast<long>(actionSheetItems_.size());
}

std::shared_ptr<QKActionSheetItem> QKVideoPlayerViewController::actionSheetItemAtIndex(QKActionSheet&, long index) {
  // The negative test must come first, as the cast to size_t would turn -1 into a huge number.
  if (index < 0 || static_cast<size_t>(index) >= actionSheetItems_.size()) return nullptr;
  return actionSheetItems_[static_cast<size_t>(index)];
}

void QKVideoPlayerViewController::actionSheetDidDismissedAfterTapItem(QKActionSheet&,
                                                                      const std::shared_ptr<QKActionSheetItem>& item,
                                                                      long) {
  // The tapped entry is found by the identity of its item, not by the index. An item from an
  // earlier opening is not in the current list and is ignored.
  const auto found = std::find(actionSheetItems_.begin(), actionSheetItems_.end(), item);
  if (found == actionSheetItems_.end()) return;
  const auto action = actionSheetActions_[static_cast<size_t>(found - actionSheetItems_.begin())];
  // A copy, so the file model stays alive through the action even if the request is replaced
  // meanwhile.
  const auto file = previewRequest_ ? previewRequest_->fileModel : nullptr;
  switch (action) {
    case QKVideoPlayerAction::Download:
      return _offlineFileModel(file);
    case QKVideoPlayerAction::Update:
      return _updateOfflineFileModel(file);
    case QKVideoPlayerAction::Comment:
      return _commentFileModel(file);
    // Both entries add the file to the favourites; they differ only in how the sheet shows them.
    case QKVideoPlayerAction::Recollect:
    case QKVideoPlayerAction::Collect:
      return _collectFileModel(file);
    case QKVideoPlayerAction::CancelCollect:
      return _cancelCollectFileModel(file);
    case QKVideoPlayerAction::Share:
      return _shareDeliveryWithFileModel(file);
    case QKVideoPlayerAction::SetCurrentVersion:
      return _setCurrentVersionWithFileModel(file);
    case QKVideoPlayerAction::LocalOpen:
      return _localOpenFileModel(file);
  }
}

// UIKit asks its delegate for the controller to present a preview from.
std::shared_ptr<platform::UIViewController> QKVideoPlayerViewController::documentInteractionControllerViewControllerForPreview(
    platform::UIDocumentInteractionController&) {
  return sharedAs<QKVideoPlayerViewController>();
}

// The event is recorded for the tap itself, whether or not a service is there to take the
// download.
void QKVideoPlayerViewController::_offlineFileModel(const std::shared_ptr<QKFileListModel>& file) {
  recordBrowserHit("offline");
  if (auto transmission = service<QKTransmissionServiceProtocol>()) transmission->addDownloadTransmissionWithFileModel(file);
}

// Unlike the plain download, this records no event and does nothing without a file.
void QKVideoPlayerViewController::_updateOfflineFileModel(const std::shared_ptr<QKFileListModel>& file) {
  if (!file) return;
  if (auto transmission = service<QKTransmissionServiceProtocol>()) {
    transmission->addUpdateDownloadTransmissionWithFileModel(file);
  }
}

// The sheet offers commenting by privilege, while this checks the file model's own canComment(),
// so a tap can still end in the toast.
void QKVideoPlayerViewController::_commentFileModel(const std::shared_ptr<QKFileListModel>& file) {
  recordBrowserHit("comments");
  if (!file || !file->canComment()) {
    // The key is the message's Chinese text itself, so editing it here breaks the lookup in the
    // string tables.
    QKHUDHelper::showToastWithMessage(QKUnity::getLocalizedString(std::string("仅支持对企业空间文件进行评论")), view());
    return;
  }
  // The comment list takes its file through its parameters.
  auto screen = QKMediator::sharedInstance().serviceWithProtocolString("QKCommentListViewControllerProtocol", false,
                                                                       {{"fileModel", platform::Value(file)}});
  if (!screen) return;
  QKMediator::sharedInstance().navigator().presentServiceWithAnimated(screen, true);
}

// true adds the file to the favourites, and the same call with false below removes it. No callback
// is passed, so this screen does not learn the outcome.
void QKVideoPlayerViewController::_collectFileModel(const std::shared_ptr<QKFileListModel>& file) {
  if (auto collect = service<QKCollectServiceProtocol>()) collect->collectFileModel(file, true, nullptr);
}

void QKVideoPlayerViewController::_cancelCollectFileModel(const std::shared_ptr<QKFileListModel>& file) {
  if (auto collect = service<QKCollectServiceProtocol>()) collect->collectFileModel(file, false, nullptr);
}

void QKVideoPlayerViewController::_shareDeliveryWithFileModel(const std::shared_ptr<QKFileListModel>& file) {
  // No link: the service opens the file's links when it has some, else a new one.
  if (auto delivery = service<QKDeliveryServiceProtocol>()) delivery->shareDelivery(nullptr, file);
}

void QKVideoPlayerViewController::_setCurrentVersionWithFileModel(const std::shared_ptr<QKFileListModel>& file) {
  auto files = service<QKFileServiceProtocol>();
  // Tested before the indicator goes up, as without a service no callback would come to take it
  // down.
  if (!files) return;
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<QKVideoPlayerViewController> weak = sharedAs<QKVideoPlayerViewController>();
  files->setToCurrentLatestVersionWithFileModel(file, [weak](bool success, const std::shared_ptr<ErrorInfo>& error) {
    auto self = weak.lock();
    if (!self) return;
    QKHUDHelper::hideHUDLoadingInView(self->view());
    // On failure the server's message is shown as it is; without an error object the toast
    // receives no text.
    QKHUDHelper::showToastWithMessage(success ? playerText("It has been set to the current version")
                                              : (error ? error->message : std::nullopt),
                                      self->view());
  });
}

// Looks the copy up again instead of relying on the answer the sheet was built with, as the file
// may have gone in the meantime. In that case nothing opens.
void QKVideoPlayerViewController::_localOpenFileModel(const std::shared_ptr<QKFileListModel>& file) {
  withLocalCopy(file, [](QKVideoPlayerViewController& self, const std::optional<std::string>& path) {
    if (path) self.presentOpenInWithPath(*path);
  });
}

void QKVideoPlayerViewController::presentOpenInWithPath(const std::string& path) {
  auto url = platform::NSURL::fileURLWithPath(path);
  // Kept in a member because the menu stays up after this method returns, and UIKit needs its
  // controller to live that long.
  if (!documentInteractionController_) {
    documentInteractionController_ = platform::UIDocumentInteractionController::interactionControllerWithURL(url);
    documentInteractionController_->setDelegate(sharedAs<QKVideoPlayerViewController>());
  }
  // A controller reused from an earlier call still points to the path of that call, so the URL is
  // set each time.
  documentInteractionController_->setURL(url);
  documentInteractionController_->presentOpenInMenuFromRect({}, view(), true);
}
