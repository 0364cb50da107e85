/*
 * Shows a PDF file one page at a time with a page-curl turn, under a page number, a strip of
 * thumbnails and a grid that can cover the page. A file is opened first, and a controller is made
 * only for a document with pages. Page changes from swipes, strip and grid meet in
 * viewControllerAtIndex, which records the current page and hides strip and number. Meanwhile a
 * background task writes small PNGs into a folder named after the file's path, the same folder the
 * grid is given; the destructor stops the task and removes the folder.
 */
#include "preview/QKPDFViewController.h"

#include <cmath>

#include <filesystem>
#include <fstream>

#include "foundation/values/QKStringDigest.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSURL.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "preview/QKPDFThumbPageRenderView.h"

QK_CLASS(QKPDFPageView, platform::UIView);
QK_CLASS(PDFContentPage, platform::UIScrollView);
QK_CLASS(PageViewController, platform::UIViewController);
QK_CLASS(QKPDFViewController, platform::UIViewController);

namespace {

// In points, not pixels: at screen scale 2 a cached picture is 220 by 320 pixels.
constexpr platform::CGSize kCachedPicture{110, 160};

}  // namespace

// The callback may hold a bare `this` because picture_ marks its pending request as gone when it
// is destroyed, and an arriving picture checks that mark on the main queue before it calls back.
QKPDFPageView::QKPDFPageView(std::shared_ptr<platform::CGPDFPage> page,
                             const platform::CGRect& frame)
    : UIView(frame), page_(std::move(page)), fittedSize_(frame.size), picture_([this] {
        // The picture goes with the view: this view is there.
        if (auto placeholder = placeholder_.lock()) placeholder->setImage(picture());
      }) {
  // The picture over the page until it is shown.
  auto placeholder = std::make_shared<platform::UIImageView>();
  placeholder->setFrame(bounds());
  // PageViewController::viewDidAppear finds the placeholder by this tag to fade it out.
  placeholder->setTag(kPlaceholderTag);
  // Held weakly, so the view tree decides how long it lives: after the fade has removed it, a
  // later, sharper picture finds no placeholder to fill.
  placeholder_ = placeholder;
  (void)picture();
  addSubview(placeholder);
}

void QKPDFPageView::drawRect(const platform::CGRect&) const {
  auto context = platform::UIGraphicsGetCurrentContext();
  if (!context) return;
  if (auto shown = picture()) {
    shown->drawInContext(*context, bounds());
    return;
  }
  // Plain white stands in until a picture came, and stays for a page that yields none; drawing
  // here never waits.
  context->setFillColor(platform::UIColor::whiteColor());
  context->fillRect(bounds());
}

// Called when a zoom has come to rest, not at each step of a pinch: QKPDFFittedPicture starts a
// new drawing for each new zoom, and a pinch would otherwise queue many that are out of date at
// once.
void QKPDFPageView::zoomSettled(double zoom) {
  if (zoom == settledZoom_) return;
  settledZoom_ = zoom;
  (void)picture();
}

PDFContentPage::PDFContentPage(std::shared_ptr<platform::CGPDFPage> page,
                               const platform::CGRect& frame)
    : UIScrollView(frame) {
  setScrollEnabled(false);
  setContentMode(platform::UIViewContentMode::Redraw);
  // Three times the frame, matching the largest zoom scale set in zoomable().
  setContentSize({frame.width() * 3, frame.height() * 3});
  setBackgroundColor(platform::UIColor::whiteColor());
  pageView_ = std::make_shared<QKPDFPageView>(
      std::move(page), platform::CGRect{0, 0, frame.width(), frame.height()});
  pageView_->setTag(kPageViewTag);
  addSubview(pageView_);
}

// Separate from the constructor because the scroll view becomes its own delegate and needs a
// shared pointer to itself. Before a shared_ptr owns the object the lock gives null and nothing is
// set up, so call this after make_shared, as PageViewController::viewDidLoad does.
void PDFContentPage::zoomable() {
  auto self = std::dynamic_pointer_cast<PDFContentPage>(weak_from_this().lock());
  if (!self) return;
  setDelegate(self);
  setMinimumZoomScale(1);
  setMaximumZoomScale(3);
  (void)pinchGestureRecognizer();
}

void PDFContentPage::scrollViewDidZoom(platform::UIScrollView&) {
  // At scale 1 the page just fills the view, so there is nothing to scroll.
  setScrollEnabled(zoomScale() > 1);
  centerScrollViewContent();
  // Zoomed without fingers: settled at once.
  if (!isZooming()) pageView_->zoomSettled(zoomScale());
}

// The end of a pinch; scrollViewDidZoom leaves the settling to this call while fingers are still
// down.
void PDFContentPage::scrollViewDidEndZooming(platform::UIScrollView&, platform::UIView*, platform::CGFloat scale) {
  pageView_->zoomSettled(scale);
}

// Margins appear only on an axis where the page is smaller than the view: a page 300 wide in a
// view 400 wide gets h = (400 - 300) / 2 = 50, while one 900 wide gets 0 and not a negative
// margin.
void PDFContentPage::centerScrollViewContent() {
  const platform::CGSize size = pageView_->frame().size;
  const double h = size.width < bounds().width() ? (bounds().width() - size.width) / 2 : 0;
  const double v = size.height < bounds().height() ? (bounds().height() - size.height) / 2 : 0;
  const platform::UIEdgeInsets insets{v, h, v, h};
  if (!(contentInset() == insets)) setContentInset(insets);
  pageView_->setFrame({h, v, size.width, size.height});
}

PageViewController::PageViewController(std::shared_ptr<platform::CGPDFPage> page,
                                       const platform::CGRect& frame)
    : contentPage_(std::make_shared<PDFContentPage>(std::move(page), frame)) {}

void PageViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  view()->setBackgroundColor(platform::UIColor::whiteColor());
  view()->addSubview(contentPage_);
  contentPage_->zoomable();
}

// The placeholder fades over 1.5 seconds to uncover the page view's own drawing and is then
// removed, so a later appearance finds no match and fades nothing.
void PageViewController::viewDidAppear(bool animated) {
  UIViewController::viewDidAppear(animated);
  for (const auto& view : contentPage_->pageView()->subviews()) {
    if (view->tag() != QKPDFPageView::kPlaceholderTag) continue;
    auto placeholder = view;
    platform::UIView::animateWithDuration(
        1.5, [placeholder] { placeholder->setAlpha(0); },
        [placeholder](bool) { placeholder->removeFromSuperview(); });
  }
}

// The path is made absolute and normalized before hashing, so "docs/../a.pdf" and "a.pdf" name one
// folder. The cache writer, the grid and clearCache each work the folder out through this method
// and must keep getting the same answer. Without a digest the folder is called "pdf".
std::string QKPDFViewController::cacheDirPath(const std::string& filePath) {
  const std::string absolute = std::filesystem::absolute(filePath).lexically_normal().string();
  return (platform::AppDirectories::caches() / qk_sha256(absolute).value_or("pdf")).string();
}

// Gives null for a directory, for a file that does not open as a PDF and for a document without
// pages. The constructor relies on this, as it reads the page count without a check.
std::shared_ptr<platform::CGPDFDocument> QKPDFViewController::createPDFFromExistFile(
    const std::string& path) {
  std::error_code error;
  // With an error_code a missing path does not throw; it counts as no directory and is left to the
  // open below.
  if (std::filesystem::is_directory(path, error)) return nullptr;
  auto pdf = platform::CGPDFDocument::openWithURL(platform::NSURL::fileURLWithPath(path).get(),
                                                  platform::CGPDFDocument::FactsReading::FirstPageFirst)
                 .document;
  if (!pdf || pdf->numberOfPages() == 0) return nullptr;
  return pdf;
}

std::shared_ptr<QKPDFViewController> QKPDFViewController::initWithFilePath(
    const std::string& path,
    const platform::CGRect& frame) {
  auto pdf = createPDFFromExistFile(path);
  if (!pdf) return nullptr;
  return std::make_shared<QKPDFViewController>(path, frame, std::move(pdf));
}

// Opens the document in the background and builds the controller from the result. `done` is also
// called on failure, with null.
void QKPDFViewController::initWithFilePath(
    const std::string& path,
    const platform::CGRect& frame,
    std::function<void(std::shared_ptr<QKPDFViewController>)> done) {
  QKPDFOpening::inBackground(
      [path] { return createPDFFromExistFile(path); },
      [path, frame, done = std::move(done)](std::shared_ptr<platform::CGPDFDocument> pdf) {
        done(pdf ? std::make_shared<QKPDFViewController>(path, frame, std::move(pdf)) : nullptr);
      });
}

QKPDFViewController::QKPDFViewController(std::string path,
                                         const platform::CGRect& frame,
                                         std::shared_ptr<platform::CGPDFDocument> pdf)
    : frame_(frame), pdf_(std::move(pdf)), filePath_(std::move(path)) {
  pdfPageCount_ = static_cast<int>(pdf_->numberOfPages());
}

QKPDFViewController::~QKPDFViewController() {
  // Raised before the folder is removed, so that the caching task stops at its next check.
  cancelled_->store(true);
  clearCache();
}

void QKPDFViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  pageIsAnimating_ = false;
  pageViewController_ = std::make_shared<platform::UIPageViewController>(
      platform::UIPageViewControllerTransitionStyle::PageCurl,
      platform::UIPageViewControllerNavigationOrientation::Horizontal,
      platform::Dictionary{{"UIPageViewControllerOptionSpineLocationKey", 0L}});
  auto self = sharedAs<QKPDFViewController>();
  pageViewController_->setDataSource(self);
  pageViewController_->setDelegate(self);
  addChildViewController(pageViewController_);
  // Needs pageViewController_ but runs before viewInit, so strip and page number do not exist yet;
  // viewControllerAtIndex and isShowPageIndexTitle check for that.
  showPageViewController(1, false);
  pageViewController_->view()->setFrame(frame_);
  view()->addSubview(pageViewController_->view());
  // After the page view was added, so that page number and strip lie above it.
  viewInit();
  // This controller owns the button, so a strong pointer in the button's action would keep both
  // alive forever.
  std::weak_ptr<QKPDFViewController> weak = self;
  modeButton_ = std::make_shared<platform::UIBarButtonItem>(
      platform::UIImage::imageNamed("collection_default"), platform::UIBarButtonItemStyle::Plain,
      [weak](const std::shared_ptr<platform::UIBarButtonItem>&) {
        if (auto me = weak.lock()) me->showDetail();
      });
  if (auto parent = parentViewController())
    parent->navigationItem()->setRightBarButtonItem(modeButton_);
  doCachePageImage();
}

void QKPDFViewController::viewInit() {
  const auto screen = platform::UIScreen::mainScreen().bounds();
  // Centered across the screen: at a width of 390 the left edge is (390 - 100) / 2 = 145.
  pageNumberView_ =
      std::make_shared<platform::UIView>(platform::CGRect{(screen.width() - 100) / 2, 64, 100, 30});
  pageNumberView_->layer().setCornerRadius(5);
  pageNumberView_->setBackgroundColor(platform::UIColor::blackColor());
  pageNumberView_->setAlpha(0.6);
  auto label = std::make_shared<platform::UILabel>(pageNumberView_->bounds());
  label->setTag(kPageNumberTag);
  label->setTextColor(platform::UIColor::whiteColor());
  label->setTextAlignment(platform::NSTextAlignment::kCenter);
  label->setText("1/" + std::to_string(pdfPageCount_));
  pageNumberView_->addSubview(label);
  view()->addSubview(pageNumberView_);
  const auto bounds = view()->bounds();
  // The strip's rows run across the screen: the table stands turned, about
  // its center, and covers the 68 points above the 49-point bar.
  const platform::CGRect strip{0, bounds.height() - 117, bounds.width(), 68};
  thumbTableView_ = ThumbTableView::initWithFilePath(pdf_, pdfPageCount_, strip);
  thumbTableView_->setTransform(platform::CGAffineTransformMakeRotation(-M_PI / 2));
  // Set again after the turn: a quarter turn makes a 390 by 68 table stand 68 wide and 390 high,
  // and this frame lays it across the view once more.
  thumbTableView_->setFrame(strip);
  thumbTableView_->setThumbTableViewDelegate(this);
  view()->addSubview(thumbTableView_);
  std::weak_ptr<QKPDFViewController> weak = sharedAs<QKPDFViewController>();
  tap_ =
      std::make_shared<platform::UITapGestureRecognizer>([weak](platform::UIGestureRecognizer& r) {
        auto self = weak.lock();
        if (!self || r.state() != platform::UIGestureRecognizerState::Recognized) return;
        // The grid takes its own taps.
        if (self->pdfCollectionView_ && !self->pdfCollectionView_->isHidden()) return;
        self->handleSingleTap();
      });
  view()->addGestureRecognizer(tap_);
  // Only now do both views exist; they start hidden until the first tap.
  isShowPageIndexTitle(false);
}

// Page numbers count from 1, and a number outside the document gives null, which ends the turning:
// in a file of 5 pages the page after 5 would be 6, the one before 1 would be 0. A valid number
// has side effects too: the delegate is told, the number becomes the current page, and strip and
// page number are hidden.
std::shared_ptr<PageViewController> QKPDFViewController::viewControllerAtIndex(int pageNumber) {
  if (pdfPageCount_ == 0 || pageNumber > pdfPageCount_ || pageNumber < 1) return nullptr;
  if (auto delegate = delegate_.lock()) delegate->pageTapSwipeRecognizer();
  auto controller =
      std::make_shared<PageViewController>(pdf_->page(static_cast<size_t>(pageNumber)), frame_);
  controller->indexPage = pageNumber;
  currentPageIndex_ = pageNumber;
  if (pageNumberView_) isShowPageIndexTitle(false);
  return controller;
}

// A number outside the document leaves the page on show as it is.
void QKPDFViewController::showPageViewController(int pageNumber, bool animated) {
  if (auto controller = viewControllerAtIndex(pageNumber))
    pageViewController_->setViewControllers(
        {controller}, platform::UIPageViewControllerNavigationDirection::Forward, animated);
}

std::shared_ptr<platform::UIViewController>
QKPDFViewController::pageViewControllerViewControllerBeforeViewController(
    platform::UIPageViewController&,
    const std::shared_ptr<platform::UIViewController>& controller) {
  auto page = std::dynamic_pointer_cast<PageViewController>(controller);
  // Null means no neighbor, so no turn starts from a foreign controller or while pageIsAnimating_
  // is set.
  if (!page || pageIsAnimating_) return nullptr;
  return viewControllerAtIndex(static_cast<int>(page->indexPage) - 1);
}

std::shared_ptr<platform::UIViewController>
QKPDFViewController::pageViewControllerViewControllerAfterViewController(
    platform::UIPageViewController&,
    const std::shared_ptr<platform::UIViewController>& controller) {
  auto page = std::dynamic_pointer_cast<PageViewController>(controller);
  if (!page || pageIsAnimating_) return nullptr;
  return viewControllerAtIndex(static_cast<int>(page->indexPage) + 1);
}

void QKPDFViewController::selectPageView(int pageNumber) {
  showPageViewController(pageNumber, false);
}

void QKPDFViewController::CollectionViewClick(int pageNumber, const platform::CGRect&) {
  showPageViewController(pageNumber, false);
  // The grid gives way only if there is a page to show beneath it.
  if (!pageViewController_->viewControllers().empty() && pdfCollectionView_) {
    pdfCollectionView_->setHidden(true);
    updateModeButton();
  }
}

// The first call builds the grid over the folder that doCachePageImage fills; later calls hide or
// show that same grid.
void QKPDFViewController::showDetail() {
  if (pdfCollectionView_) {
    pdfCollectionView_->setHidden(!pdfCollectionView_->isHidden());
    // The grid takes the screen's current size whenever it is toggled.
    resetPDFCollectionViewSize();
  } else {
    pdfCollectionView_ =
        QKPDFCollectionView::make(view()->bounds(), pdfPageCount_, cacheDirPath(filePath_));
    pdfCollectionView_->setCollectionViewDelegate(this);
    view()->addSubview(pdfCollectionView_);
  }
  updateModeButton();
}

void QKPDFViewController::updateModeButton() {
  if (!modeButton_) return;
  // The icon stands for the mode a press leads to: the single page while the grid is up, the grid
  // otherwise.
  const bool shown = pdfCollectionView_ && !pdfCollectionView_->isHidden();
  modeButton_->setImage(
      platform::UIImage::imageNamed(shown ? "pdf_single_page" : "collection_default"));
}

// The delegate hears the state the tap leads to, before the views change. With the strip visible
// isHidden() is false, so the delegate gets true (hidden) and isShowPageIndexTitle gets false.
void QKPDFViewController::handleSingleTap() {
  auto delegate = delegate_.lock();
  if (delegate) delegate->pageTapGestureRecognizer();
  if (delegate) delegate->PDFViewControllerDidMenuHidden(*this, !thumbTableView_->isHidden());
  isShowPageIndexTitle(thumbTableView_->isHidden());
}

void QKPDFViewController::isShowPageIndexTitle(bool show) {
  if (!thumbTableView_ || !pageNumberView_) return;
  thumbTableView_->setHidden(!show);
  pageNumberView_->setHidden(!show);
  // Text and strip position are not kept up while hidden, so both are refreshed on each showing.
  if (!show) return;
  setPageNumberTitle();
  thumbTableView_->scrollToRowAtIndex(currentPageIndex_);
}

void QKPDFViewController::setPageNumberTitle() {
  for (const auto& view : pageNumberView_->subviews()) {
    auto label = std::dynamic_pointer_cast<platform::UILabel>(view);
    if (label && label->tag() == kPageNumberTag)
      label->setText(std::to_string(currentPageIndex_) + "/" + std::to_string(pdfPageCount_));
  }
}

void QKPDFViewController::resetPDFCollectionViewSize() {
  if (!pdfCollectionView_) return;
  const auto screen = platform::UIScreen::mainScreen().bounds();
  auto frame = pdfCollectionView_->frame();
  frame.size = screen.size;
  pdfCollectionView_->setFrame(frame);
}

void QKPDFViewController::viewWillTransitionToSize(
    const platform::CGSize& size,
    const platform::UIViewControllerTransitionCoordinator& coordinator) {
  UIViewController::viewWillTransitionToSize(size, coordinator);
  resetPDFCollectionViewSize();
  // Builds the current page anew, which also hides strip and page number.
  selectPageView(currentPageIndex_);
}

// Runs once from viewDidLoad. The task gets copies and shared flags instead of the controller,
// which may be gone before the last page is drawn.
void QKPDFViewController::doCachePageImage() {
  const std::string folder = cacheDirPath(filePath_);
  auto pdf = pdf_;
  auto cancelled = cancelled_;
  auto done = cacheDone_;
  const int count = pdfPageCount_;
  const double scale = platform::UIScreen::mainScreen().scale();
  platform::DispatchQueue::global().async([folder, pdf, cancelled, done, count, scale] {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (int number = 1; number <= count && !cancelled->load(); ++number) {
      auto page = pdf->page(static_cast<size_t>(number));
      // A page that cannot be had or drawn is left out; the others keep their own numbers as file
      // names.
      if (!page) continue;
      auto image = platform::UIGraphicsImageWithDrawing(
          kCachedPicture, false, scale, [&](platform::CGContext& c) {
            qk_drawPDFPageFitted(*page, c, {0, 0, kCachedPicture.width, kCachedPicture.height});
          });
      if (!image || cancelled->load()) continue;
      const auto bytes = platform::UIImagePNGRepresentation(*image);
      // Written whole under another name, then put in place.
      const std::filesystem::path target =
          std::filesystem::path(folder) / (std::to_string(number) + ".png");
      // Page 3 is written to "3.png.part" and renamed to "3.png", so a reader looking for the
      // final name does not meet a half-written picture.
      const std::filesystem::path part = target.string() + ".part";
      {
        // The inner block closes the stream, and so flushes it, before the rename.
        std::ofstream out(part, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) continue;
      }
      std::filesystem::rename(part, target, error);
    }
    // Set after a cancelled run as well: it says that the task has ended, not that each page has a
    // file.
    done->store(true);
  });
}

void QKPDFViewController::clearCache() {
  // Failures land here instead of being thrown, which matters because the destructor calls this; a
  // folder that does not exist is no error.
  std::error_code error;
  std::filesystem::remove_all(cacheDirPath(filePath_), error);
}
