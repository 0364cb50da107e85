/*
 * Declares one object that both hands the page controller its pages and hears from it, from the
 * strip, from the grid and from the page on show. A page choice coming from one of them can
 * therefore be passed on to the others in one place. The document arrives late, since it is opened
 * off the main queue and delivered to _showOpenedDocument, so the screen exists for a while
 * without one. Page indexes count from 0, while the counter the user reads counts from 1.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UILabel.h"
#include "platform/ui/UIPageViewController.h"
#include "preview/QKPDFDocument.h"
#include "preview/QKPDFOpening.h"
#include "preview/QKPDFPageViewController.h"
#include "preview/QKPDFThumbListView.h"
#include "preview/QKPreviewOfflineViewController.h"
#include "preview/QKThumbImageBar.h"

// The PDF viewer of systems before the PDF framework: pages turned with a
// page curl, each fitted and zoomed in its own page controller, the page
// counter, the strip and the grid of the other viewer. A locked file ends
// in the failed state. Main thread only.
class QKPreviewPDFViewController : public QKPreviewOfflineViewController,
                                   public platform::UIPageViewControllerDataSource,
                                   public platform::UIPageViewControllerDelegate,
                                   public QKThumbImageBarDelegate,
                                   public QKPDFPageViewControllerDelegate,
                                   public QKPDFThumbListViewDelegate,
                                   public virtual QKPreviewPDFViewControllerProtocol {
  QK_OBJECT(QKPreviewPDFViewController)

 public:
  void initWithParams(const platform::Dictionary& params);
  void setPreviewRequest(std::shared_ptr<QKPreviewRequest> request) override {
    QKPreviewOfflineViewController::setPreviewRequest(std::move(request));
  }

  const std::shared_ptr<platform::UIPageViewController>& pageViewController();
  const std::shared_ptr<platform::UILabel>& titleLabel();
  const std::shared_ptr<QKThumbImageBar>& bottomThumbBar();
  const std::shared_ptr<QKPDFThumbListView>& thumbListView();
  // Null until a document has been delivered, so callers test it before they reach for a page.
  const std::shared_ptr<QKPDFDocument>& PDFDocument() const { return PDFDocument_; }
  int64_t mode() const { return mode_; }
  void setMode(int64_t mode);

  void prepare() override;
  void placeSubViews() override;
  void viewDidLayoutSubviews() override;
  // Single taps reach this class from the page itself, through didSingleTapedAtViewController, so
  // the base is told not to toggle the bars on a tap of its own.
  bool shouldTapToggleMenu() override { return false; }
  void setMenuBarHidden(bool hidden, bool animated) override;
  // A reload starts again from the first step, the search for the file, and does not reuse the
  // document already held.
  void didPreviewReload() override { _prepareData(); }
  void didFileDownloadedWithLocalFilePath(const std::optional<std::string>& path) override;
  void didFileDownloadFailedWithError(const std::shared_ptr<ErrorInfo>&) override {}
  void viewWillTransitionToSize(
      const platform::CGSize& size,
      const platform::UIViewControllerTransitionCoordinator& coordinator) override;
  void willRotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation,
                                        double duration) override;

  // The data source answers null where there is no neighbour, and the page controller then refuses
  // the turn: on page index 2 of 3 there is nothing after.
  std::shared_ptr<platform::UIViewController> pageViewControllerViewControllerBeforeViewController(
      platform::UIPageViewController&,
      const std::shared_ptr<platform::UIViewController>& controller) override;
  std::shared_ptr<platform::UIViewController> pageViewControllerViewControllerAfterViewController(
      platform::UIPageViewController&,
      const std::shared_ptr<platform::UIViewController>& controller) override;
  void pageViewControllerWillTransitionToViewControllers(
      platform::UIPageViewController&,
      const std::vector<std::shared_ptr<platform::UIViewController>>& pending) override;
  // A turn can finish without being completed, when the page is let go and falls back. The page on
  // show is then still the previous one, so completed is what tells a real change of page.
  void pageViewControllerDidFinishAnimating(
      platform::UIPageViewController&,
      bool finished,
      const std::vector<std::shared_ptr<platform::UIViewController>>& previous,
      bool completed) override;
  // One page at a time, spine at the minimum edge, in every orientation;
  // portrait and both landscapes, portrait first.
  long pageViewControllerSpineLocationForInterfaceOrientation() const { return 1; }
  // The mask has one bit per orientation, 2 for portrait plus 8 and 16 for the two landscapes,
  // which makes 26. Upside down, bit 4, is left out.
  platform::UIInterfaceOrientationMask pageViewControllerSupportedInterfaceOrientations() const {
    return 26;
  }
  long pageViewControllerPreferredInterfaceOrientationForPresentation() const { return 1; }
  void thumbImageBarDidSelectedImageAtIndex(QKThumbImageBar&, uint64_t index) override;
  void thumbListViewDidSelectItemAtIndex(QKPDFThumbListView&, uint64_t index) override;
  void didSingleTapedAtViewController(QKPDFPageViewController&) override;

  void _prepareData();
  // The index is signed here, though strip and grid report unsigned ones, so one step back from
  // page 0 can be passed as -1 and does not wrap to a huge number.
  std::shared_ptr<QKPDFPageViewController> _pageControllerAtIndex(int64_t index);
  void _setTitleWithSelectedIndex(uint64_t index);
  void _showPageControllerWithPageAtIndex(int64_t index, bool animated);
  // The two flags let a caller leave out the view that the change came from, which already stands
  // on the right page.
  void _selectPDFPageAtIndex(int64_t index, bool updatePageController, bool updateBottomThumbBar);
  void _showFileWithLocalPath(const std::optional<std::string>& path);
  void hanldeSwithModeButtonTaped();

 private:
  // Shows the document opened off the main queue, or the failed state.
  void _showOpenedDocument(std::shared_ptr<QKPDFDocument> document);

  std::shared_ptr<platform::UIPageViewController> pageViewController_;
  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<QKThumbImageBar> bottomThumbBar_;
  std::shared_ptr<QKPDFDocument> PDFDocument_;
  // Weak, so that remembering a page here does not keep it alive after the page controller has
  // dropped it.
  std::weak_ptr<QKPDFPageViewController> transationTargetController_;
  std::shared_ptr<QKPDFThumbListView> thumbListView_;
  int64_t mode_ = 0;
  QKPDFOpening opening_;

 public:
  // QKUserContextClient is not a direct base, so it can be named here only as a virtual one. The
  // most derived class constructs a virtual base itself, and the initialiser for it in
  // QKPreviewOfflineViewController is skipped, which is why the context is passed twice. A class
  // derived from this one has to name it again.
  explicit QKPreviewPDFViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKPreviewOfflineViewController(context) {}
};
