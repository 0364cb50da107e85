#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/CGPDFDocument.h"
#include "platform/graphics/CGPDFPage.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIPageViewController.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIViewController.h"
#include "preview/QKPDFCollectionView.h"
#include "preview/QKPDFOpening.h"
#include "preview/QKPDFThumbPageRenderView.h"
#include "preview/ThumbTableView.h"

class QKPDFViewController;

// Paints one page's picture fitted into its bounds, behind a placeholder of
// the same picture that fades once the page is shown; the picture is drawn
// on the global queue and shown when it came (white until then).
class QKPDFPageView : public platform::UIView {
  QK_OBJECT(QKPDFPageView)

 public:
  static constexpr long kPlaceholderTag = 654321;
  QKPDFPageView(std::shared_ptr<platform::CGPDFPage> page, const platform::CGRect& frame);
  const std::shared_ptr<platform::CGPDFPage>& page() const { return page_; }
  void drawRect(const platform::CGRect& rect) const override;
  // The page's picture fitted into the view's first size, at the pixels
  // of the zoom it settled at, once drawn (on the global queue): the
  // placeholder shows it, and the view paints it into its bounds (zoomed).
  std::shared_ptr<platform::UIImage> picture() const {
    return picture_.picture(page_, fittedSize_, true, settledZoom_);
  }
  // A zoom ended: the picture is drawn anew at its pixels, the one drawn
  // before shown enlarged until then.
  void zoomSettled(double zoom);

 private:
  std::shared_ptr<platform::CGPDFPage> page_;
  // Zooming resizes the view: the page is fitted into its size at 1.
  platform::CGSize fittedSize_;
  double settledZoom_ = 1;
  std::weak_ptr<platform::UIImageView> placeholder_;
  mutable QKPDFFittedPicture picture_;
};

// The zooming view of one page, from 1 to 3 times.
// Zooms its page by pinch from 1 to 3 times, scrolling only while zoomed
// in, the page centred. Its own scroll-view delegate once it is shared
// (zoomable()).
class PDFContentPage : public platform::UIScrollView, public platform::UIScrollViewDelegate {
  QK_OBJECT(PDFContentPage)

 public:
  static constexpr long kPageViewTag = 123456;
  PDFContentPage(std::shared_ptr<platform::CGPDFPage> page, const platform::CGRect& frame);
  const std::shared_ptr<QKPDFPageView>& pageView() const { return pageView_; }
  // Becomes its own delegate and takes two fingers.
  void zoomable();
  void centerScrollViewContent();

  std::shared_ptr<platform::UIView> viewForZoomingInScrollView(platform::UIScrollView&) override {
    return pageView_;
  }
  void scrollViewDidZoom(platform::UIScrollView&) override;
  void scrollViewDidEndZooming(platform::UIScrollView&, platform::UIView*, platform::CGFloat) override;

 private:
  std::shared_ptr<QKPDFPageView> pageView_;
};

class PageViewController : public platform::UIViewController {
  QK_OBJECT(PageViewController)

 public:
  PageViewController(std::shared_ptr<platform::CGPDFPage> page, const platform::CGRect& frame);
  const std::shared_ptr<PDFContentPage>& contentPage() const { return contentPage_; }
  int64_t indexPage = 0;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

 private:
  std::shared_ptr<PDFContentPage> contentPage_;
};

class QKPDFViewControllerDelegate {
 public:
  virtual ~QKPDFViewControllerDelegate() = default;
  virtual void pageTapSwipeRecognizer() {}
  virtual void pageTapGestureRecognizer() {}
  virtual void PDFViewControllerDidMenuHidden(QKPDFViewController&, bool /*hidden*/) {}
};

// An older, self-contained PDF viewer, embedded as a child: page curl, a
// page number and strip on a tap, a grid of page pictures written to a cache
// folder in the background. Pages are numbered from 1. Main thread only.
class QKPDFViewController : public platform::UIViewController,
                            public platform::UIPageViewControllerDataSource,
                            public platform::UIPageViewControllerDelegate,
                            public ThumbTableViewDelegate,
                            public CollectionViewDelegate {
  QK_OBJECT(QKPDFViewController)

 public:
  static constexpr long kPageNumberTag = 20150320;
  // The file's document when it has a page, else none. Any thread.
  static std::shared_ptr<platform::CGPDFDocument> createPDFFromExistFile(const std::string& path);
  // None when the file gives no document with a page. Opens the file on
  // the caller's thread: a hostile one may keep it for seconds.
  static std::shared_ptr<QKPDFViewController> initWithFilePath(const std::string& path,
                                                               const platform::CGRect& frame);
  // The same, the file opened off the main queue: `done` gets the viewer,
  // or none, on the main queue.
  static void initWithFilePath(const std::string& path,
                               const platform::CGRect& frame,
                               std::function<void(std::shared_ptr<QKPDFViewController>)> done);
  QKPDFViewController(std::string path,
                      const platform::CGRect& frame,
                      std::shared_ptr<platform::CGPDFDocument> pdf);
  ~QKPDFViewController() override;

  // The cache folder of a file: named by a digest of its whole path, so
  // that two files of one name never share it.
  static std::string cacheDirPath(const std::string& filePath);
  const std::string& filePath() const { return filePath_; }
  int currentPageIndex() const { return currentPageIndex_; }
  int pdfPageCount() const { return pdfPageCount_; }
  const std::shared_ptr<platform::UIView>& pageNumberView() const { return pageNumberView_; }
  const std::shared_ptr<ThumbTableView>& thumbTableView() const { return thumbTableView_; }
  const std::shared_ptr<QKPDFCollectionView>& pdfCollectionView() const {
    return pdfCollectionView_;
  }
  const std::shared_ptr<platform::UIPageViewController>& pageViewController() const {
    return pageViewController_;
  }
  const std::shared_ptr<platform::UITapGestureRecognizer>& tap() const { return tap_; }
  void setDelegate(const std::shared_ptr<QKPDFViewControllerDelegate>& delegate) {
    delegate_ = delegate;
  }
  // Every page's picture is written.
  bool isCacheWritten() const { return cacheDone_->load(); }

  void viewDidLoad() override;
  std::shared_ptr<PageViewController> viewControllerAtIndex(int pageNumber);
  int64_t indexOfViewController(const PageViewController& controller) const {
    return controller.indexPage;
  }
  void showPageViewController(int pageNumber, bool animated);
  void selectPageView(int pageNumber) override;
  void CollectionViewClick(int pageNumber, const platform::CGRect& frame) override;
  void showDetail();
  void handleSingleTap();
  void isShowPageIndexTitle(bool show);
  void setPageNumberTitle();
  void resetPDFCollectionViewSize();
  // Portrait and both landscapes; the grid takes the new size and the
  // current page is shown again.
  bool shouldAutorotate() const override { return true; }
  platform::UIInterfaceOrientationMask supportedInterfaceOrientations() const override {
    return 26;
  }
  void viewWillTransitionToSize(
      const platform::CGSize& size,
      const platform::UIViewControllerTransitionCoordinator& coordinator) override;
  void clearCache();

  std::shared_ptr<platform::UIViewController> pageViewControllerViewControllerBeforeViewController(
      platform::UIPageViewController&,
      const std::shared_ptr<platform::UIViewController>& controller) override;
  std::shared_ptr<platform::UIViewController> pageViewControllerViewControllerAfterViewController(
      platform::UIPageViewController&,
      const std::shared_ptr<platform::UIViewController>& controller) override;
  void pageViewControllerWillTransitionToViewControllers(
      platform::UIPageViewController&,
      const std::vector<std::shared_ptr<platform::UIViewController>>&) override {
    pageIsAnimating_ = true;
  }
  void pageViewControllerDidFinishAnimating(
      platform::UIPageViewController&,
      bool finished,
      const std::vector<std::shared_ptr<platform::UIViewController>>&,
      bool completed) override {
    if (finished || completed) pageIsAnimating_ = false;
  }

 private:
  void viewInit();
  void doCachePageImage();
  void updateModeButton();

  platform::CGRect frame_;
  std::shared_ptr<platform::CGPDFDocument> pdf_;
  int currentPageIndex_ = 0;
  std::shared_ptr<platform::UIView> pageNumberView_;
  std::shared_ptr<ThumbTableView> thumbTableView_;
  std::string filePath_;
  std::shared_ptr<QKPDFCollectionView> pdfCollectionView_;
  int pdfPageCount_ = 0;
  bool pageIsAnimating_ = false;
  std::shared_ptr<platform::UIPageViewController> pageViewController_;
  std::weak_ptr<QKPDFViewControllerDelegate> delegate_;
  std::shared_ptr<platform::UITapGestureRecognizer> tap_;
  std::shared_ptr<platform::UIBarButtonItem> modeButton_;
  // Shared with the writing of the pictures, which stops once the viewer goes.
  std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<std::atomic<bool>> cacheDone_ = std::make_shared<std::atomic<bool>>(false);
};
