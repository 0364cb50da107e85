#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/pdf/PDFView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "preview/QKPDFDocument.h"
#include "preview/QKPDFOpening.h"
#include "preview/QKPDFPageFactsWatch.h"
#include "preview/QKPDFThumbListView.h"
#include "preview/QKPreviewOfflineViewController.h"
#include "preview/QKThumbImageBar.h"

// Shows a downloaded PDF on the system's PDF framework: one page at a time,
// swiped sideways and fitted, a page counter over it, the strip of page
// tiles along the bottom and, from the bar button, a grid of all pages. A
// tap shows or hides the bars, a double tap zooms four times or back; a
// locked file asks for its password. Main thread only.
class QKPreviewPDFWithPDFKitViewController
    : public QKPreviewOfflineViewController,
      public platform::PDFViewDelegate,
      public QKThumbImageBarDelegate,
      public QKPDFThumbListViewDelegate,
      public virtual QKPreviewPDFWithPDFKitViewControllerProtocol {
  QK_OBJECT(QKPreviewPDFWithPDFKitViewController)

 public:
  static constexpr const char* kUnlockFailedKey = "解锁文档失败";

  ~QKPreviewPDFWithPDFKitViewController() override;
  void initWithParams(const platform::Dictionary& params);
  void setPreviewRequest(std::shared_ptr<QKPreviewRequest> request) override {
    QKPreviewOfflineViewController::setPreviewRequest(std::move(request));
  }

  const std::shared_ptr<platform::PDFView>& pdfView();
  const std::shared_ptr<QKPDFDocument>& pdfDocument() const { return pdfDocument_; }
  const std::shared_ptr<platform::UILabel>& titleLabel();
  const std::shared_ptr<QKThumbImageBar>& bottomThumbBar();
  const std::shared_ptr<QKPDFThumbListView>& thumbListView();
  int64_t mode() const { return mode_; }
  void setMode(int64_t mode);
  const std::shared_ptr<platform::UITapGestureRecognizer>& singleTapedGesture() const {
    return singleTapedGesture_;
  }
  const std::shared_ptr<platform::UITapGestureRecognizer>& doubleTapedGesture() const {
    return doubleTapedGesture_;
  }

  void prepare() override;
  void placeSubViews() override;
  void viewDidLayoutSubviews() override;
  void setMenuBarHidden(bool hidden, bool animated) override;
  void didPreviewReload() override { _prepareData(); }
  bool shouldTapToggleMenu() override { return false; }
  bool shouldDoubleTapToggleMenu() override { return false; }
  void didFileDownloadedWithLocalFilePath(const std::optional<std::string>& path) override;
  void didFileDownloadFailedWithError(const std::shared_ptr<ErrorInfo>&) override {}
  void viewWillTransitionToSize(
      const platform::CGSize& size,
      const platform::UIViewControllerTransitionCoordinator& coordinator) override;
  void willRotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation,
                                        double duration) override;

  std::shared_ptr<platform::UIViewController> PDFViewParentViewController() override;
  void thumbImageBarDidSelectedImageAtIndex(QKThumbImageBar&, uint64_t index) override;
  void thumbListViewDidSelectItemAtIndex(QKPDFThumbListView&, uint64_t index) override;
  bool gestureRecognizerShouldRequireFailureOfGestureRecognizer(
      platform::UIGestureRecognizer& recognizer,
      platform::UIGestureRecognizer& other) override;

  void hanldeSwithModeButtonTaped();
  void handleSingleTapGesture(platform::UIGestureRecognizer& recognizer);
  void handleDoubleTapGesture(platform::UIGestureRecognizer& recognizer);
  void handlePDFViewPageChangedNotificationRecieved(const platform::NSNotification& notification);
  void _prepareData();
  void _showFileWithLocalPath(const std::optional<std::string>& path);
  void _reloadPDFDocumentData();
  void _handleLockedPDF();
  void _unlockPDFDocument();
  void _selectPDFPageAtIndex(uint64_t index, bool updatePageController, bool updateBottomThumbBar);

 private:
  // Shows the document opened off the main queue, or the failed state.
  void _showOpenedDocument(std::shared_ptr<QKPDFDocument> document);
  // Counter and strip follow the current page's label when it is a whole
  // number: at once, or once the page's facts are read.
  void _followCurrentPageLabel();

  std::shared_ptr<platform::PDFView> pdfView_;
  std::shared_ptr<QKPDFDocument> pdfDocument_;
  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<QKThumbImageBar> bottomThumbBar_;
  std::shared_ptr<QKPDFThumbListView> thumbListView_;
  int64_t mode_ = 0;
  std::shared_ptr<platform::UITapGestureRecognizer> singleTapedGesture_;
  std::shared_ptr<platform::UITapGestureRecognizer> doubleTapedGesture_;
  QKPDFOpening opening_;
  // Until its facts are read a page's label is its number, not the file's.
  QKPDFPageFactsWatch labelWatch_{[this] { _followCurrentPageLabel(); }};

 public:
  explicit QKPreviewPDFWithPDFKitViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKPreviewOfflineViewController(context) {}
};
