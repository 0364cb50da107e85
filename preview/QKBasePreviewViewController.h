#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ui/QKNavigationControllerHelper.h"
#include "platform/ui/UIDocumentInteractionController.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "preview/QKPreviewViewControllerProtocols.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseLoadingViewController.h"
#include "ui/screens/QKBottomToolBar.h"
#include "ui/screens/QKBottomToolBarItem.h"

class QKFileListModel;
class QKPreviewRequest;

// The base of every screen that shows one file in the app: the request and
// the file name as title, a content view above the preview tool bar (its
// items from the request's function bits and the user's rights), bars that
// a tap hides and shows, opening the file in another application
// (downloading it first when no valid copy is there) and the entries to
// text and online editing. Services above this layer (favourites, links,
// comments, file service, recents) are reached by name and selector; one
// that is not there answers a tapped action with "This feature is not
// available yet". Main thread only.
class QKBasePreviewViewController : public QKBaseLoadingViewController,
                                    public QKBottomToolBarDataSource,
                                    public QKBottomToolBarDelegate,
                                    public platform::UIGestureRecognizerDelegate,
                                    public platform::UIDocumentInteractionControllerDelegate,
                                    public QKPopHelerProtocol,
                                    public virtual QKPreviewScreenProtocol,
                                    public virtual QKUserContextClient {
  QK_OBJECT(QKBasePreviewViewController)

 public:
  using File = std::shared_ptr<QKFileListModel>;
  static constexpr const char* kUnavailableKey = "This feature is not available yet";
  static constexpr const char* kCommentListProtocol = "QKCommentListViewControllerProtocol";
  static constexpr const char* kDeliveryServiceProtocol = "QKDeliveryServiceProtocol";
  static constexpr const char* kFileServiceProtocol = "QKFileServiceProtocol";

  std::string currentVersion() const override { return "Default"; }
  void initWithParams(const platform::Dictionary& params);

  const std::shared_ptr<QKPreviewRequest>& previewRequest() const { return previewRequest_; }
  void setPreviewRequest(std::shared_ptr<QKPreviewRequest> request) override {
    previewRequest_ = std::move(request);
  }

  bool isMenuBarHidden() const { return menuBarHidden_; }
  bool isBottomBarDisable() const { return bottomBarDisable_; }
  void setBottomBarDisable(bool disable);
  // Made on first read.
  const std::shared_ptr<platform::UIView>& contentView();
  const std::shared_ptr<QKBottomToolBar>& bottomBar();
  const std::vector<std::shared_ptr<QKBottomToolBarItem>>& bottomBarItems() const { return bottomBarItems_; }
  const std::shared_ptr<platform::UIDocumentInteractionController>& documentInteractionController() const {
    return documentInteractionController_;
  }
  const std::shared_ptr<platform::UITapGestureRecognizer>& tapGesture() const { return tapGesture_; }
  const std::shared_ptr<platform::UITapGestureRecognizer>& doubleTapGesture() const { return doubleTapGesture_; }
  const std::shared_ptr<QKBottomToolBarItem>& downloadItem();
  const std::shared_ptr<QKBottomToolBarItem>& redownloadItem();
  const std::shared_ptr<QKBottomToolBarItem>& collectItem();
  const std::shared_ptr<QKBottomToolBarItem>& commentItem();
  const std::shared_ptr<QKBottomToolBarItem>& shareItem();
  const std::shared_ptr<QKBottomToolBarItem>& openItem();
  const std::shared_ptr<QKBottomToolBarItem>& vDocsItem();
  const std::shared_ptr<QKBottomToolBarItem>& wpsOnlineEditingToolBarItem();
  const std::shared_ptr<QKBottomToolBarItem>& setCurrentVersionItem();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewDidLayoutSubviews() override;
  ~QKBasePreviewViewController() override;
  bool shouldAutorotate() const override { return true; }
  platform::UIInterfaceOrientationMask supportedInterfaceOrientations() const override;

  // Hooks -------------------------------------------------------------------
  virtual void prepare();
  virtual void placeSubViews() {}
  virtual bool shouldTapToggleMenu() { return true; }
  virtual bool shouldDoubleTapToggleMenu() { return true; }
  virtual bool shouldSendPreviewLog() { return true; }
  virtual std::vector<std::shared_ptr<QKBottomToolBarItem>> displayItems();
  virtual void setMenuBarHidden(bool hidden, bool animated);
  void didCancelProgress() override { hideEmptyView(); }
  virtual void openByOtherAppWithFileModel(const File& file);
  virtual void openByOtherAppWithLocalFilePath(const std::optional<std::string>& path);
  virtual void openByOtherAppWhenLocalFileNotExistedWithFileModel(const File& file);

  void reloadBottomBar();
  // For a viewer made from a file's park record alone, which leaves out its
  // rights and its favourite: takes the file as the server has it now and
  // redraws the bar with it. `done` gets that file, or none when the
  // server did not give it (the bar stays as it was).
  void refreshFileModel(std::function<void(const File&)> done = {});
  void handleTapGesture(platform::UIGestureRecognizer& recognizer);
  void _setTextEditNavigationItem();
  void handleButtonTaped();
  void _openTovDocsEditWith(const File& file);
  void onlineEditingWithWps(const File& file);
  // The favourite item's tap, by edition: the private edition adds or
  // removes, the public one always adds.
  void bottomToolBarVersionPublic(QKBottomToolBar& bar, const std::shared_ptr<QKBottomToolBarItem>& item, long index);
  void bottomToolBarVersionPrivate(QKBottomToolBar& bar, const std::shared_ptr<QKBottomToolBarItem>& item, long index);

  // Tool bar -------------------------------------------------------------------
  long numberOfItemsAtBottomToolBar(QKBottomToolBar&) override;
  std::shared_ptr<QKBottomToolBarItem> bottomToolBarItemAtIndex(QKBottomToolBar&, long index) override;
  void bottomToolBarTapItem(QKBottomToolBar& bar, const std::shared_ptr<QKBottomToolBarItem>& item,
                            long index) override;

  // Open-in and gestures ---------------------------------------------------------
  std::shared_ptr<platform::UIViewController> documentInteractionControllerViewControllerForPreview(
      platform::UIDocumentInteractionController&) override;
  std::shared_ptr<platform::UIView> documentInteractionControllerViewForPreview(
      platform::UIDocumentInteractionController&) override;
  bool gestureRecognizerShouldRequireFailureOfGestureRecognizer(platform::UIGestureRecognizer&,
                                                               platform::UIGestureRecognizer& other) override;
  using QKBaseBackViewController::canSlideToPop;

 protected:
  std::shared_ptr<platform::UIView> attechedContainerView() override { return contentView(); }
  // The toast in this screen's view.
  void showToast(const std::optional<std::string>& message);
  // The service of that name when it answers the selector; else the
  // "not available" toast (when asked) and none.
  platform::ObjectPtr serviceAnswering(const char* protocol, const char* selector, bool toast);

 private:
  std::shared_ptr<QKBottomToolBarItem>& item(std::shared_ptr<QKBottomToolBarItem>& slot, long type, long bit);
  void layoutContent();
  // Adds (true) or removes the file from the favourites, then redraws the bar.
  void collectFileModel(bool collect);

  bool menuBarHidden_ = false;
  bool bottomBarDisable_ = false;
  // Set when the text editor opens over this page: shown again, it reloads.
  bool reloadWhenShownAgain_ = false;
  std::shared_ptr<QKPreviewRequest> previewRequest_;
  std::shared_ptr<platform::UIView> contentView_;
  std::shared_ptr<platform::UITapGestureRecognizer> tapGesture_;
  std::shared_ptr<platform::UITapGestureRecognizer> doubleTapGesture_;
  std::shared_ptr<platform::UIDocumentInteractionController> documentInteractionController_;
  std::shared_ptr<QKBottomToolBar> bottomBar_;
  std::shared_ptr<QKBottomToolBarItem> downloadItem_;
  std::shared_ptr<QKBottomToolBarItem> redownloadItem_;
  std::shared_ptr<QKBottomToolBarItem> collectItem_;
  std::shared_ptr<QKBottomToolBarItem> commentItem_;
  std::shared_ptr<QKBottomToolBarItem> shareItem_;
  std::shared_ptr<QKBottomToolBarItem> openItem_;
  std::shared_ptr<QKBottomToolBarItem> vDocsItem_;
  std::shared_ptr<QKBottomToolBarItem> wpsOnlineEditingToolBarItem_;
  std::shared_ptr<QKBottomToolBarItem> setCurrentVersionItem_;
  std::vector<std::shared_ptr<QKBottomToolBarItem>> bottomBarItems_;

 public:
  using QKUserContextClient::QKUserContextClient;
};
