#include "platform/pdf/PDFView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGPDFPage.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/runtime/ClassBuilder.h"

namespace platform {

QK_CLASS(PDFPageView, UIView);
QK_CLASS(PDFView, UIView);

namespace {

// How far a stroke goes before it turns a page, in points.
constexpr CGFloat kStroke = 40;

}  // namespace

PDFPageView::PDFPageView()
    : tiles_(std::make_shared<CATiledLayer>()), notShownLabel_(std::make_shared<UILabel>()) {
  tiles_->setBackgroundColor(UIColor::whiteColor());
  notShownLabel_->setText(kNotShownText);
  notShownLabel_->setNumberOfLines(0);
  notShownLabel_->setTextAlignment(NSTextAlignment::kCenter);
  notShownLabel_->setTextColor(UIColor::colorWithWhite(0.33));
  notShownLabel_->setHidden(true);
  addSubview(notShownLabel_);
}

void PDFPageView::setPage(const std::shared_ptr<PDFPage>& page) {
  if (page == page_.lock()) return;
  page_ = page;
  factsPending_ = page && !page->pageRef()->hasFacts();
  resetTiles();
  notShownLabel_->setHidden(true);
  checkDrawingBounds();
}

// A page beyond the drawing's bounds (its images, or no size) says so. Asked
// again once a page's facts are read: a page that stood in for them was
// within bounds as far as anyone knew.
void PDFPageView::checkDrawingBounds() {
  auto page = page_.lock();
  std::weak_ptr<CGPDFPage> ref = page ? page->pageRef() : nullptr;
  auto self = std::dynamic_pointer_cast<PDFPageView>(weak_from_this().lock());
  if (!self || ref.expired()) return;
  // Counting the page's images waits on the drawing process: off the main
  // queue.
  std::weak_ptr<PDFPageView> weak = self;
  DispatchQueue::global().async([ref, weak, counted = std::weak_ptr<PDFPage>(page)] {
    auto drawn = ref.lock();
    if (!drawn || drawn->isWithinDrawingBounds()) return;
    showNotShownLabel(weak, counted);
  });
}

bool PDFPageView::pageFactsRead() {
  auto page = page_.lock();
  if (!factsPending_ || !page || !page->pageRef()->hasFacts()) return false;
  factsPending_ = false;
  resetTiles();
  checkDrawingBounds();
  return true;
}

void PDFPageView::showNotShownLabel(const std::weak_ptr<PDFPageView>& weak, const std::weak_ptr<PDFPage>& shown) {
  DispatchQueue::main().async([weak, shown] {
    auto view = weak.lock();
    auto page = shown.lock();
    if (!view || !page || view->page_.lock() != page) return;
    view->notShownLabel_->setHidden(false);
    view->setNeedsLayout();
  });
}

void PDFPageView::layoutSubviews() {
  UIView::layoutSubviews();
  const CGRect area = bounds();
  const double inset = std::min(16.0, area.width() / 8);
  notShownLabel_->setFrame({inset, 0, std::max(0.0, area.width() - 2 * inset), area.height()});
}

void PDFPageView::setFrame(const CGRect& frame) {
  const bool resized = frame.size != this->frame().size;
  UIView::setFrame(frame);
  // The tiles are of the page at the size it is shown: a new zoom draws
  // them anew.
  if (resized) resetTiles();
}

void PDFPageView::resetTiles() {
  // Runs on the tiles' threads: it reads the page through its own lock and
  // keeps only a weak hold on it.
  std::weak_ptr<PDFPage> weak = page_;
  std::weak_ptr<PDFPageView> view = std::dynamic_pointer_cast<PDFPageView>(weak_from_this().lock());
  const CGSize shown = bounds().size;
  tiles_->setDrawer([weak, view, shown](CGContext& context) {
    auto page = weak.lock();
    // Standing in until its facts are read: drawn once they are.
    if (!page || !page->pageRef()->hasFacts()) return;
    const CGSize size = page->displaySize();
    if (size.width <= 0 || size.height <= 0) return;
    const CGRect box = page->boundsForBox(PDFDisplayBox::CropBox);
    context.scaleCTM(shown.width / size.width, shown.height / size.height);
    context.translateCTM(0, size.height);
    context.scaleCTM(1, -1);
    context.translateCTM(-box.origin.x, -box.origin.y);
    page->pageRef()->drawPDFPage(context);
    // A drawing that ran out of time or memory: the page says so.
    if (!page->pageRef()->isWithinDrawingBounds()) showNotShownLabel(view, weak);
  });
}

void PDFPageView::drawRect(const CGRect&) const {
  auto page = page_.lock();
  auto context = UIGraphicsGetCurrentContext();
  if (!page || !context) return;
  const CGRect bounds = this->bounds();
  context->saveGState();
  context->clipToRect(bounds);
  const CGRect shown = context->getClipBoundingBox();
  const CGAffineTransform ctm = context->getCTM();
  const double pixelsPerPoint = std::sqrt(std::abs(ctm.a * ctm.d - ctm.b * ctm.c));
  // The missing tiles first: they are drawn while the rest of the frame is.
  tiles_->requestTiles(shown, pixelsPerPoint);
  // Paper until the tiles come; they are paper themselves.
  if (!tiles_->coversOpaquely(shown, pixelsPerPoint)) {
    context->setFillColor(UIColor::whiteColor());
    context->fillRect(bounds);
  }
  (void)tiles_->drawInContext(*context, shown, pixelsPerPoint);
  context->restoreGState();
}

std::string PDFPageView::describeSelf() const {
  auto page = page_.lock();
  return page ? " page=" + page->label() : std::string();
}

PDFView::PDFView() {
  build();
}

PDFView::~PDFView() {
  NSNotificationCenter::defaultCenter().removeObserver(this);
}

PDFView::PDFView(const CGRect& frame) : UIView(frame) {
  build();
}

void PDFView::build() {
  documentView_ = std::make_shared<UIScrollView>(bounds());
  documentView_->setShowsHorizontalScrollIndicator(false);
  documentView_->setShowsVerticalScrollIndicator(false);
  pageView_ = std::make_shared<PDFPageView>();
  pageView_->setHidden(true);
  documentView_->addSubview(pageView_);
  addSubview(documentView_);
  // The swipes turn the page only while the page view controller pages.
  nextSwipe_ = std::make_shared<UISwipeGestureRecognizer>([this](UIGestureRecognizer&) {
    if (pageViewController_) goToNextPage();
  });
  nextSwipe_->setDirection(UISwipeGestureRecognizerDirectionLeft);
  previousSwipe_ = std::make_shared<UISwipeGestureRecognizer>([this](UIGestureRecognizer&) {
    if (pageViewController_) goToPreviousPage();
  });
  previousSwipe_->setDirection(UISwipeGestureRecognizerDirectionRight);
  // A touch goes to the first swipe of each view on its way up: one
  // direction per view.
  addGestureRecognizer(nextSwipe_);
  documentView_->addGestureRecognizer(previousSwipe_);
  // A drag that the zoomed page does not take: far enough sideways, it
  // turns the page as a swipe does.
  pageStroke_ = std::make_shared<UIPanGestureRecognizer>([this](UIGestureRecognizer& recognizer) {
    if (!pageViewController_ || recognizer.state() != UIGestureRecognizerState::Ended) return;
    const CGPoint moved = pageStroke_->translationInView(this);
    if (std::abs(moved.x) < kStroke || std::abs(moved.x) < std::abs(moved.y)) return;
    if (moved.x < 0)
      goToNextPage();
    else
      goToPreviousPage();
  });
  addGestureRecognizer(pageStroke_);
  pinch_ = std::make_shared<UIPinchGestureRecognizer>([this](UIGestureRecognizer& recognizer) {
    if (!currentPage()) return;
    switch (recognizer.state()) {
      case UIGestureRecognizerState::Began:
        pinchStart_ = scaleFactor_;
        // Left on, the next layout would fit the page again.
        autoScales_ = false;
        break;
      case UIGestureRecognizerState::Changed:
        // About the fingers' middle, as the page under them grows.
        setScaleFactor(pinchStart_ * pinch_->scale(), pinch_->locationInView(this));
        break;
      default:
        break;
    }
  });
  addGestureRecognizer(pinch_);
}

PDFViewDelegate* PDFView::delegate() const {
  return delegate_.lock().get();
}

void PDFView::setDocument(std::shared_ptr<PDFDocument> document) {
  auto& center = NSNotificationCenter::defaultCenter();
  center.removeObserver(this, CGPDFDocumentPagesReadNotification);
  document_ = std::move(document);
  if (auto self = std::dynamic_pointer_cast<PDFView>(weak_from_this().lock()); self && document_) {
    std::weak_ptr<PDFView> weak = self;
    center.addObserver(
        this, CGPDFDocumentPagesReadNotification,
        [weak](const NSNotification&) {
          if (auto view = weak.lock()) view->pagesRead();
        },
        document_->documentRef());
  }
  current_ = 0;
  showPage(0, false);
  if (autoScales_) scaleFactor_ = scaleFactorForSizeToFit();
  layoutDocumentView();
}

void PDFView::pagesRead() {
  if (!document_) return;
  // A /Count that said more than the tree holds: the last page it holds.
  const size_t count = document_->pageCount();
  if (count > 0 && current_ >= count) {
    showPage(count - 1, true);
    return;
  }
  if (!pageView_->pageFactsRead()) return;
  if (autoScales_) scaleFactor_ = scaleFactorForSizeToFit();
  laidPage_.reset();
  layoutDocumentView();
}

void PDFView::usePageViewController(bool enable, const Dictionary&) {
  pageViewController_ = enable;
}

void PDFView::setAutoScales(bool autoScales) {
  autoScales_ = autoScales;
  if (autoScales_) setScaleFactor(scaleFactorForSizeToFit());
}

void PDFView::setScaleFactor(double scale) {
  setScaleFactor(scale, {bounds().width() / 2, bounds().height() / 2});
}

void PDFView::setScaleFactor(double scale, const CGPoint& about) {
  scaleFactor_ = std::clamp(scale, minScaleFactor(), maxScaleFactor());
  placeDocument(about);
}

double PDFView::scaleFactorForSizeToFit() const {
  auto page = currentPage();
  const CGSize size = page ? page->displaySize() : CGSize{};
  if (size.width <= 0 || size.height <= 0 || bounds().width() <= 0 || bounds().height() <= 0)
    return 1;
  // A scale of 0 or infinity would lay the page out at NaN.
  const double fit = std::min(bounds().width() / size.width, bounds().height() / size.height);
  return std::isfinite(fit) && fit > 0 ? fit : 1;
}

std::shared_ptr<PDFPage> PDFView::currentPage() const {
  return document_ ? document_->pageAtIndex(current_) : nullptr;
}

void PDFView::goToPage(const std::shared_ptr<PDFPage>& page) {
  if (!page || !document_ || page->document() != document_) return;
  showPage(page->index(), true);
}

bool PDFView::canGoToNextPage() const {
  return document_ && current_ + 1 < document_->pageCount();
}
bool PDFView::canGoToPreviousPage() const {
  return document_ && current_ > 0 && document_->pageCount() > 0;
}

bool PDFView::scrollWheel(const CGPoint&, CGFloat notchesX, CGFloat notchesY) {
  if (!pageViewController_ || !document_) return false;
  const CGFloat notches = std::abs(notchesY) >= std::abs(notchesX) ? notchesY : notchesX;
  if (notches < 0) {
    goToNextPage();
  } else if (notches > 0) {
    goToPreviousPage();
  }
  return true;
}

void PDFView::goToNextPage() {
  if (canGoToNextPage()) showPage(current_ + 1, true);
}

void PDFView::goToPreviousPage() {
  if (canGoToPreviousPage()) showPage(current_ - 1, true);
}

void PDFView::showPage(size_t index, bool notify) {
  const bool changed = index != current_;
  current_ = index;
  auto page = currentPage();
  pageView_->setPage(page);
  pageView_->setHidden(!page);
  // A turned page comes in fitted, as the page view controller shows it.
  if (changed && autoScales_) scaleFactor_ = scaleFactorForSizeToFit();
  layoutDocumentView();
  if (notify && changed)
    NSNotificationCenter::defaultCenter().postNotificationName(PDFViewPageChangedNotification,
                                                               sharedAs<PDFView>());
}

void PDFView::layoutDocumentView() {
  placeDocument({bounds().width() / 2, bounds().height() / 2});
}

void PDFView::placeDocument(const CGPoint& about) {
  documentView_->setFrame(bounds());
  auto page = currentPage();
  if (!page) {
    laidPage_.reset();
    return;
  }
  // The page's point under `about`, in page units, before the change.
  std::optional<CGPoint> held;
  if (laidPage_ == current_ && laidScale_ > 0) {
    const CGRect was = pageView_->frame();
    const CGPoint offset = documentView_->contentOffset();
    held = CGPoint{(about.x + offset.x - was.minX()) / laidScale_, (about.y + offset.y - was.minY()) / laidScale_};
  }
  laidPage_ = current_;
  laidScale_ = scaleFactor_;
  const CGSize size = page->displaySize();
  const CGSize shown{size.width * scaleFactor_, size.height * scaleFactor_};
  const CGRect area = bounds();
  const CGSize content{std::max(shown.width, area.width()), std::max(shown.height, area.height())};
  documentView_->setContentSize(content);
  // Fitted, a stroke turns the page rather than dragging it.
  documentView_->setScrollEnabled(shown.width > area.width() + 0.5 ||
                                  shown.height > area.height() + 0.5);
  pageView_->setFrame({(content.width - shown.width) / 2, (content.height - shown.height) / 2,
                       shown.width, shown.height});
  const CGRect placed = pageView_->frame();
  // A new page shows its middle.
  CGPoint offset{(content.width - area.width()) / 2, (content.height - area.height()) / 2};
  if (held) offset = {placed.minX() + held->x * scaleFactor_ - about.x, placed.minY() + held->y * scaleFactor_ - about.y};
  offset.x = std::clamp<CGFloat>(offset.x, 0, std::max<CGFloat>(0, content.width - area.width()));
  offset.y = std::clamp<CGFloat>(offset.y, 0, std::max<CGFloat>(0, content.height - area.height()));
  documentView_->setContentOffset(offset);
}

void PDFView::layoutSubviews() {
  if (autoScales_) scaleFactor_ = scaleFactorForSizeToFit();
  layoutDocumentView();
}

std::string PDFView::describeSelf() const {
  if (!document_) return " document=none";
  char scale[32];
  std::snprintf(scale, sizeof scale, "%.3f", scaleFactor_);
  return " page=" + std::to_string(current_ + 1) + "/" + std::to_string(document_->pageCount()) +
         " scale=" + scale;
}

}  // namespace platform
