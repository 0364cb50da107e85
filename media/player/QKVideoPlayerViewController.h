/*
 * Splits a media player screen into a shared base and two editions. The base holds the views, the
 * player, the download state and the file actions, and leaves three virtual hooks for the
 * editions: preparing the data, playing online and showing the more sheet. Control goes from the
 * base into a hook and back into protected helpers of the base, so the editions add no state of
 * their own. The request drives the screen, and slow work such as the local copy check comes back
 * through callbacks.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ui/QKNavigationControllerHelper.h"
#include "media/player/QKMediaControlView.h"
#include "media/player/QKVideoLoadingImageView.h"
#include "media/player/QKVideoPlayerActions.h"
#include "platform/foundation/Value.h"
#include "platform/media/MediaPlayerController.h"
#include "platform/ui/UIDocumentInteractionController.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIProgressView.h"
#include "preview/QKPreviewViewControllerProtocols.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKActionSheet.h"
#include "ui/screens/QKBaseBackViewController.h"

// A forward declaration is enough here because the file model appears only behind shared pointers;
// code that reads its members needs the full header.
class QKFileListModel;

// Plays one video or sound of the service: the server's stream once it is
// transcoded, a copy downloaded first, or the verified local copy of a
// local-mode request; the control view over it and the more sheet. The
// editions decide how the media is got and what the sheet offers. Main
// thread only.
class QKVideoPlayerViewController : public QKBaseBackViewController,
                                    public virtual QKVideoPlayerViewControllerProtocol,
                                    public QKPopHelerProtocol,
                                    public QKActionSheetDataSource,
                                    public QKActionSheetDelegate,
                                    public platform::UIDocumentInteractionControllerDelegate,
                                    public virtual QKUserContextClient {
  QK_OBJECT(QKVideoPlayerViewController)

 public:
  // Wait before the server is asked again about transcoding. Leaving out the time each answer
  // takes, a video that is ready 12 seconds after the first ask is found by the ask at 15. The
  // retry can outlive the screen, which is why retryCancelled_ is a shared flag: a callback can
  // hold its own copy and read it after the controller is destroyed.
  static constexpr double kTranscodingRetrySeconds = 5.0;

  ~QKVideoPlayerViewController() override;

  std::string currentVersion() const override { return "Default"; }
  void initWithParams(const platform::Dictionary& params);
  const std::shared_ptr<QKPreviewRequest>& previewRequest() const { return previewRequest_; }
  // Only stores the pointer: a request set after preparation does not by itself restart anything.
  // References got earlier from previewRequest() then show the new request, so copy the pointer to
  // keep the old one.
  void setPreviewRequest(std::shared_ptr<QKPreviewRequest> request) override { previewRequest_ = std::move(request); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // Also runs when another screen covers this one, and viewWillAppear may follow, so disappearing
  // alone does not prove that the screen has gone for good.
  void viewWillDisappear(bool animated) override;
  void viewDidLayoutSubviews() override;
  bool shouldAutorotate() const override;
  // Has three answers: true, false and none. Testing the optional itself only tells whether there
  // is an answer, so an optional holding false still tests as true.
  std::optional<bool> navigationShouldPop() override;

  // The editions' parts; the base's do nothing.
  virtual void _prepareData() {}
  // The hooks have empty bodies instead of being pure, so an edition that leaves one out still
  // compiles and silently does nothing at that step.
  virtual void _playVideoOnline() {}
  virtual void _showMoreActionSheet() {}

  void _downloadFileModel(const std::shared_ptr<QKFileListModel>& file);
  void _playVideoWithURL(const std::shared_ptr<platform::NSURL>& url);
  void _setLoadSubviewsHide(bool hide);
  void _showDownloadViewWithImage(const std::shared_ptr<platform::UIImage>& image, float progress,
                                  const std::string& description);
  void _hideDownloadView();
  void _handleOrientationWillChanged(const platform::MediaOrientationObserver& observer);
  bool isDownloading() const { return downloading_; }
  // What a downloaded copy that is not the file's says.
  static constexpr const char* kDamagedCopyKey =
      "A connection issue or file corruption can cause the preview to fail to load. Try again after \n5 minutes, or "
      "contact customer service";

  // Not const, unlike the plain getters below it, so it cannot be called through a const
  // controller. Those getters return members that start null, so check them when calling before
  // the views are built.
  const std::shared_ptr<platform::MediaPlayerController>& mediaPlayerController();
  const std::shared_ptr<QKMediaControlView>& playerControlView() const { return playerControlView_; }
  const std::shared_ptr<platform::UIView>& statusBarView() const { return statusBarView_; }
  const std::shared_ptr<platform::UIView>& playerContainerView() const { return playerContainerView_; }
  const std::shared_ptr<QKVideoLoadingImageView>& loadGifImageView() const { return loadGifImageView_; }
  const std::shared_ptr<platform::UILabel>& loadLabel() const { return loadLabel_; }
  const std::shared_ptr<platform::UIButton>& loadBackButton() const { return loadBackButton_; }
  const std::shared_ptr<platform::UIView>& downloadingView() const { return downloadingView_; }
  const std::shared_ptr<platform::UIImageView>& downloadFileIconImageView() const { return downloadFileIconImageView_; }
  const std::shared_ptr<platform::UILabel>& downloadStatusLabel() const { return downloadStatusLabel_; }
  const std::shared_ptr<platform::UIProgressView>& downloadProgressView() const { return downloadProgressView_; }

  // The more sheet.
  const std::shared_ptr<QKActionSheet>& moreActionSheet();
  const std::vector<QKVideoPlayerAction>& actionSheetActions() const { return actionSheetActions_; }
  long numberOfItemsAtActionSheet(QKActionSheet& sheet) override;
  std::shared_ptr<QKActionSheetItem> actionSheetItemAtIndex(QKActionSheet& sheet, long index) override;
  void actionSheetDidDismissedAfterTapItem(QKActionSheet& sheet, const std::shared_ptr<QKActionSheetItem>& item,
                                           long index) override;
  std::shared_ptr<platform::UIViewController> documentInteractionControllerViewControllerForPreview(
      platform::UIDocumentInteractionController&) override;
  std::shared_ptr<platform::UIView> documentInteractionControllerViewForPreview(
      platform::UIDocumentInteractionController&) override {
    // The screen's whole view answers, not a single button or row.
    return view();
  }

  void _offlineFileModel(const std::shared_ptr<QKFileListModel>& file);
  void _updateOfflineFileModel(const std::shared_ptr<QKFileListModel>& file);
  void _commentFileModel(const std::shared_ptr<QKFileListModel>& file);
  void _collectFileModel(const std::shared_ptr<QKFileListModel>& file);
  void _cancelCollectFileModel(const std::shared_ptr<QKFileListModel>& file);
  void _shareDeliveryWithFileModel(const std::shared_ptr<QKFileListModel>& file);
  void _setCurrentVersionWithFileModel(const std::shared_ptr<QKFileListModel>& file);
  void _localOpenFileModel(const std::shared_ptr<QKFileListModel>& file);

 protected:
  // The shared start of both editions: local mode plays the verified copy;
  // answers whether it took the request.
  bool _prepareLocalMode();
  // Builds and shows the sheet for the edition.
  void _showMoreActionSheetForEdition(bool publicEdition);
  // Takes the local copy answer as an argument, so it must be settled first; withLocalCopy gives
  // it through a callback, where a present path means true. Mind the order of the two flags:
  // (true, false) is the public edition without a local copy.
  void _showMoreActionSheetForEdition(bool publicEdition, bool hasLocalCopy);
  // Online play, the same in both editions.
  void _playOnline();
  void _toastAndPop(const std::string& key);

 private:
  void _prepare();
  void _placeSubViews();
  std::shared_ptr<QKActionSheetItem> itemFor(QKVideoPlayerAction action);
  // The file's valid copy (none without one), checked off the main queue
  // behind the loading indicator; nothing when the screen has gone.
  using LocalCopyThen = std::function<void(QKVideoPlayerViewController& self, const std::optional<std::string>& path)>;
  // An empty path means the file has no valid copy, while no call at all means the screen has
  // gone, so cleanup must not depend on the callback running. Use the self it is handed instead of
  // capturing the controller, and copy the path to keep it beyond the call.
  void withLocalCopy(const std::shared_ptr<QKFileListModel>& file, LocalCopyThen then);
  // Needs a real path, so the empty result of withLocalCopy has to be handled before this.
  void presentOpenInWithPath(const std::string& path);
  void _showDownloadMessage(const std::string& message);
  // A finished download without a valid copy: says so and offers the way back.
  void _showDamagedCopy();

  std::shared_ptr<QKPreviewRequest> previewRequest_;
  std::shared_ptr<platform::UIView> statusBarView_;
  std::shared_ptr<platform::UIView> playerContainerView_;
  std::shared_ptr<QKMediaControlView> playerControlView_;
  std::shared_ptr<platform::MediaPlayerController> mediaPlayerController_;
  std::shared_ptr<QKVideoLoadingImageView> loadGifImageView_;
  std::shared_ptr<platform::UILabel> loadLabel_;
  std::shared_ptr<platform::UIButton> loadBackButton_;
  std::shared_ptr<platform::UIView> downloadingView_;
  std::shared_ptr<platform::UIImageView> downloadFileIconImageView_;
  std::shared_ptr<platform::UILabel> downloadStatusLabel_;
  std::shared_ptr<platform::UIProgressView> downloadProgressView_;
  // A plain bool without a lock, which holds only while it is read and written on the main thread;
  // work moved to another queue must return before touching it.
  bool downloading_ = false;
  // Set when the screen goes: a pending transcoding retry then asks nothing.
  std::shared_ptr<bool> retryCancelled_ = std::make_shared<bool>(false);
  std::shared_ptr<QKActionSheet> moreActionSheet_;
  std::vector<QKVideoPlayerAction> actionSheetActions_;
  std::vector<std::shared_ptr<QKActionSheetItem>> actionSheetItems_;
  // Kept as a member because UIKit expects the app to hold this controller while its menu or
  // preview is up; a local variable would let it go too early.
  std::shared_ptr<platform::UIDocumentInteractionController> documentInteractionController_;

 public:
  using QKUserContextClient::QKUserContextClient;
};

class QKVideoPlayerViewControllerVersionPublic : public QKVideoPlayerViewController {
  QK_OBJECT(QKVideoPlayerViewControllerVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }
  // A true answer from _prepareLocalMode means the request is already taken, so the edition's own
  // way of getting the media belongs only after a false one.
  void _prepareData() override;
  void _playVideoOnline() override { _playOnline(); }
  void _showMoreActionSheet() override { _showMoreActionSheetForEdition(true); }

 public:
  // Names QKUserContextClient directly because it is a virtual base, which the most derived class
  // must construct itself. The context is copied to both bases; moving it into the first would
  // hand the second a null pointer.
  explicit QKVideoPlayerViewControllerVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKVideoPlayerViewController(context) {}
};

class QKVideoPlayerViewControllerVersionPrivate : public QKVideoPlayerViewController {
  QK_OBJECT(QKVideoPlayerViewControllerVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }
  void _prepareData() override;
  void _playVideoOnline() override { _playOnline(); }
  // The false picks the private edition's sheet; this flag is all that differs from the public
  // override.
  void _showMoreActionSheet() override { _showMoreActionSheetForEdition(false); }

 public:
  explicit QKVideoPlayerViewControllerVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKVideoPlayerViewController(context) {}
};
