/*
 * Shows a PDF from its local copy as pages to turn, with a page counter, a strip of thumbnails and
 * a thumbnail list that can cover the pages. _prepareData finds or downloads the copy,
 * _showFileWithLocalPath opens it, and _showOpenedDocument keeps the result in PDFDocument_, which
 * feeds the thumbnail views and the page controllers. A page turn and a choice in the strip or the
 * list all end in _selectPDFPageAtIndex, which brings the other views into step. The views are
 * made on first use by their accessors.
 */
#include "preview/QKPreviewPDFViewController.h"

#include "foundation/util/QKFileHelper.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationItem.h"
#include "preview/QKPDFPage.h"
#include "preview/QKPDFViewerChrome.h"
#include "preview/QKPreviewHelper.h"
#include "preview/QKPreviewRequest.h"

QK_CLASS(QKPreviewPDFViewController,
         QKPreviewOfflineViewController,
         QKPreviewPDFViewControllerProtocol)
    .method("initWithParams:", &QKPreviewPDFViewController::initWithParams);

void QKPreviewPDFViewController::initWithParams(const platform::Dictionary& params) {
  QKPreviewOfflineViewController::initWithParams(params);
}

const std::shared_ptr<platform::UIPageViewController>&
QKPreviewPDFViewController::pageViewController() {
  if (!pageViewController_) {
    pageViewController_ = std::make_shared<platform::UIPageViewController>(
        platform::UIPageViewControllerTransitionStyle::PageCurl,
        platform::UIPageViewControllerNavigationOrientation::Horizontal,
        platform::Dictionary{{"UIPageViewControllerOptionSpineLocationKey", 0L}});
    auto self = sharedAs<QKPreviewPDFViewController>();
    pageViewController_->setDataSource(self);
    pageViewController_->setDelegate(self);
    // An empty controller fills the pager until a page is shown. It is not a
    // QKPDFPageViewController, so the data source methods give it no neighbours and it cannot be
    // turned.
    pageViewController_->setViewControllers(
        {std::make_shared<platform::UIViewController>()},
        platform::UIPageViewControllerNavigationDirection::Forward, false);
  }
  return pageViewController_;
}

const std::shared_ptr<platform::UILabel>& QKPreviewPDFViewController::titleLabel() {
  if (!titleLabel_) titleLabel_ = QKPDFViewerChrome::makeCounter();
  return titleLabel_;
}

const std::shared_ptr<QKThumbImageBar>& QKPreviewPDFViewController::bottomThumbBar() {
  if (!bottomThumbBar_)
    bottomThumbBar_ = QKPDFViewerChrome::makeStrip(sharedAs<QKPreviewPDFViewController>());
  return bottomThumbBar_;
}

const std::shared_ptr<QKPDFThumbListView>& QKPreviewPDFViewController::thumbListView() {
  if (!thumbListView_) {
    thumbListView_ = std::make_shared<QKPDFThumbListView>(platform::CGRect{});
    thumbListView_->setDelegate(sharedAs<QKPreviewPDFViewController>());
  }
  return thumbListView_;
}

// Mode 0 leaves the pages in view; other values show the thumbnail list over them.
void QKPreviewPDFViewController::setMode(int64_t mode) {
  mode_ = mode;
  thumbListView()->setHidden(mode == 0);
}

void QKPreviewPDFViewController::hanldeSwithModeButtonTaped() {
  setMode(mode_ == 0 ? 1 : 0);
}

void QKPreviewPDFViewController::prepare() {
  QKPreviewOfflineViewController::prepare();
  std::weak_ptr<QKPreviewPDFViewController> weak = sharedAs<QKPreviewPDFViewController>();
  // The navigation item belongs to this screen and holds the button, so a strong pointer in the
  // handler would keep the screen alive in a cycle.
  navigationItem()->setRightBarButtonItem(std::make_shared<platform::UIBarButtonItem>(
      platform::UIImage::imageNamed("collection_default"), platform::UIBarButtonItemStyle::Plain,
      [weak](const std::shared_ptr<platform::UIBarButtonItem>&) {
        if (auto self = weak.lock()) self->hanldeSwithModeButtonTaped();
      }));
  setTitle(QKPreviewHelper::previewFileNameWithPreviewRequest(previewRequest()).value_or(""));
  addChildViewController(pageViewController());
  contentView()->addSubview(pageViewController()->view());
  contentView()->addSubview(titleLabel());
  contentView()->addSubview(bottomThumbBar());
  // Added last, so the list lies above the pages, the counter and the strip when it is shown.
  contentView()->addSubview(thumbListView());
  setMode(0);
  // Comes after the views are in place, since the opened document is handed straight to them.
  _prepareData();
}

void QKPreviewPDFViewController::placeSubViews() {
  QKPreviewOfflineViewController::placeSubViews();
  const platform::CGRect area = QKPDFViewerChrome::pageArea(*this);
  // Pages and list share one frame because the mode decides which of them is seen.
  pageViewController()->view()->setFrame(area);
  thumbListView()->setFrame(area);
  QKPDFViewerChrome::place(*titleLabel(), *bottomThumbBar(), area);
}

void QKPreviewPDFViewController::viewDidLayoutSubviews() {
  QKPreviewOfflineViewController::viewDidLayoutSubviews();
  placeSubViews();
}

void QKPreviewPDFViewController::_prepareData() {
  showPreviewLoadingView();
  auto request = previewRequest();
  const auto file = request ? request->fileModel : nullptr;
  std::weak_ptr<QKPreviewPDFViewController> weak = sharedAs<QKPreviewPDFViewController>();
  // The copy's hash is read off the main queue; the loading state shows meanwhile.
  QKPreviewHelper::previewFileLocalPathWithPreviewFileModel(file, [weak, file](const std::optional<std::string>& path) {
    auto self = weak.lock();
    if (!self) return;
    // Only a missing or empty path starts a download. A path whose file is gone passes on to
    // _showFileWithLocalPath and ends in the failed state there.
    if (!path || path->empty()) return self->downloadFileModel(file);
    self->_showFileWithLocalPath(path);
  });
}

void QKPreviewPDFViewController::didFileDownloadedWithLocalFilePath(
    const std::optional<std::string>& path) {
  _showFileWithLocalPath(path);
}

void QKPreviewPDFViewController::_showFileWithLocalPath(const std::optional<std::string>& path) {
  // Takes away the loading state left by the search or the download, before either the failure or
  // the opening puts up its own.
  hideEmptyView();
  if (!path || path->empty() || !QKFileHelper::existsItemAtPath(*path)) return showPreviewFailedView();
  // The file opens off the main queue; the loading state shows meanwhile.
  showPreviewLoadingView();
  // The screen may be closed while the file opens; the weak pointer then lets the result be
  // dropped.
  std::weak_ptr<QKPreviewPDFViewController> weak = sharedAs<QKPreviewPDFViewController>();
  opening_.openDocumentAtPath(*path, [weak](std::shared_ptr<QKPDFDocument> document) {
    if (auto self = weak.lock()) self->_showOpenedDocument(std::move(document));
  });
}

void QKPreviewPDFViewController::_showOpenedDocument(std::shared_ptr<QKPDFDocument> document) {
  hideEmptyView();
  // Kept even when it turns out unusable, because the reason for the failure is read from it
  // further down.
  PDFDocument_ = std::move(document);
  // A file that looks like a PDF and gives no document (broken, or past
  // what the reader takes) has no page to show: it failed as well.
  if (PDFDocument_ && PDFDocument_->isValid() && !PDFDocument_->isLocked &&
      PDFDocument_->pageCount > 0) {
    // Each view gets the document before its reload, so that the reload reads the new pages and
    // not the earlier ones.
    bottomThumbBar()->setDocument(PDFDocument_);
    bottomThumbBar()->reloadData();
    thumbListView()->setPDFDocument(PDFDocument_);
    thumbListView()->reloadData();
    return;
  }
  // A reason given by the document is shown in the failed state; without a document or a reason
  // the general failed state follows.
  if (const auto why = PDFDocument_ ? PDFDocument_->whyNotOpened() : std::nullopt) return showPreviewFailedView(*why);
  // No password is asked for here: a locked file ends in the failed state.
  showPreviewFailedView();
}

std::shared_ptr<QKPDFPageViewController> QKPreviewPDFViewController::_pageControllerAtIndex(
    int64_t index) {
  // With 5 pages, indexes 0 to 4 get a controller, while -1 and 5 give null, which the pager takes
  // as no page on that side. Neighbours are asked for without a check at the call, so both values
  // are normal input.
  if (!PDFDocument_ || index < 0 || static_cast<uint64_t>(index) >= PDFDocument_->pageCount)
    return nullptr;
  auto page = PDFDocument_->pageAtIndex(static_cast<uint64_t>(index));
  if (!page) return nullptr;
  auto controller = std::make_shared<QKPDFPageViewController>(page);
  controller->setDelegate(sharedAs<QKPreviewPDFViewController>());
  return controller;
}

void QKPreviewPDFViewController::_setTitleWithSelectedIndex(uint64_t index) {
  // Without a document the counter is given a total of 0.
  titleLabel()->setText(
      QKPDFViewerChrome::counterText(index, PDFDocument_ ? PDFDocument_->pageCount : 0));
}

void QKPreviewPDFViewController::_showPageControllerWithPageAtIndex(int64_t index, bool) {
  // An index without a page leaves the current page where it is. The change is not animated.
  if (auto controller = _pageControllerAtIndex(index))
    pageViewController()->setViewControllers(
        {controller}, platform::UIPageViewControllerNavigationDirection::Forward, false);
}

void QKPreviewPDFViewController::_selectPDFPageAtIndex(int64_t index,
                                                       bool updatePageController,
                                                       bool updateBottomThumbBar) {
  // The flags name the views that still have to follow. A page turn passes false and true, as the
  // pager is already there; the strip passes true and false, as it made the choice; the list
  // passes true for both.
  _setTitleWithSelectedIndex(static_cast<uint64_t>(index));
  if (updatePageController) _showPageControllerWithPageAtIndex(index, false);
  if (updateBottomThumbBar) bottomThumbBar()->selectImageAtIndex(static_cast<uint64_t>(index));
  thumbListView()->showSelection();
}

std::shared_ptr<platform::UIViewController>
QKPreviewPDFViewController::pageViewControllerViewControllerBeforeViewController(
    platform::UIPageViewController&,
    const std::shared_ptr<platform::UIViewController>& controller) {
  auto page = std::dynamic_pointer_cast<QKPDFPageViewController>(controller);
  // The placeholder fails the cast and has no page before it. Page 0 passes this check and asks
  // for -1, which gives null.
  if (!page || page->pageIndex() < 0) return nullptr;
  return _pageControllerAtIndex(page->pageIndex() - 1);
}

std::shared_ptr<platform::UIViewController>
QKPreviewPDFViewController::pageViewControllerViewControllerAfterViewController(
    platform::UIPageViewController&,
    const std::shared_ptr<platform::UIViewController>& controller) {
  auto page = std::dynamic_pointer_cast<QKPDFPageViewController>(controller);
  // With 5 pages the last one, index 4, passes this check and asks for 5; _pageControllerAtIndex
  // then gives the null that ends the turning.
  if (!page || !PDFDocument_ || page->pageIndex() >= static_cast<int64_t>(PDFDocument_->pageCount))
    return nullptr;
  return _pageControllerAtIndex(page->pageIndex() + 1);
}

void QKPreviewPDFViewController::pageViewControllerWillTransitionToViewControllers(
    platform::UIPageViewController&,
    const std::vector<std::shared_ptr<platform::UIViewController>>& pending) {
  // The target is noted here because the call at the end of the turn names the previous
  // controllers, not the new one. It is held weakly, so it does not keep a page alive.
  transationTargetController_ =
      pending.empty() ? nullptr
                      : std::dynamic_pointer_cast<QKPDFPageViewController>(pending.front());
}

void QKPreviewPDFViewController::pageViewControllerDidFinishAnimating(
    platform::UIPageViewController&,
    bool,
    const std::vector<std::shared_ptr<platform::UIViewController>>&,
    bool completed) {
  auto target = transationTargetController_.lock();
  // A turn that is let go halfway returns to the old page, so the counter and the strip must stay
  // as they are.
  if (!completed || !target) return;
  _selectPDFPageAtIndex(target->pageIndex(), false, true);
}

void QKPreviewPDFViewController::thumbImageBarDidSelectedImageAtIndex(QKThumbImageBar&,
                                                                      uint64_t index) {
  _selectPDFPageAtIndex(static_cast<int64_t>(index), true, false);
}

void QKPreviewPDFViewController::thumbListViewDidSelectItemAtIndex(QKPDFThumbListView&,
                                                                   uint64_t index) {
  // The list is closed first, so the chosen page is in view when it is set.
  setMode(0);
  _selectPDFPageAtIndex(static_cast<int64_t>(index), true, true);
}

void QKPreviewPDFViewController::didSingleTapedAtViewController(QKPDFPageViewController&) {
  setMenuBarHidden(!isMenuBarHidden(), true);
}

void QKPreviewPDFViewController::setMenuBarHidden(bool hidden, bool animated) {
  QKPreviewOfflineViewController::setMenuBarHidden(hidden, animated);
  // Laid out after the base has taken the new bar state, so the page area is worked out from that
  // state and not the old one; the counter and the strip then fade with the bar.
  placeSubViews();
  QKPDFViewerChrome::fade(titleLabel(), bottomThumbBar(), hidden, animated);
}

void QKPreviewPDFViewController::viewWillTransitionToSize(
    const platform::CGSize& size,
    const platform::UIViewControllerTransitionCoordinator& coordinator) {
  QKPreviewOfflineViewController::viewWillTransitionToSize(size, coordinator);
  // The strip is laid out again for the new size, after the base has handled the change.
  bottomThumbBar()->relayout();
}

void QKPreviewPDFViewController::willRotateToInterfaceOrientation(
    platform::UIInterfaceOrientation orientation, double duration) {
  QKPreviewOfflineViewController::willRotateToInterfaceOrientation(orientation, duration);
  bottomThumbBar()->relayout();
}
