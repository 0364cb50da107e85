#include "preview/QKPDFPageViewController.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIScreen.h"
#include "preview/QKPDFPage.h"
#include "preview/QKPDFThumbPageRenderView.h"

QK_CLASS(QKPDFPageRenderView, platform::UIView);
QK_CLASS(QKPDFContentScrollView, platform::UIScrollView);

QK_CLASS(_QKTiledLayer, platform::CATiledLayer);

_QKTiledLayer::_QKTiledLayer() {
  setBackgroundColor(platform::UIColor::whiteColor());
  setLevelsOfDetail(4);
  setLevelsOfDetailBias(3);
  setTileSide(defaultTileSide());
  setFadeDuration(fadeDuration());
}

QKPDFPageRenderView::QKPDFPageRenderView()
    : UIView(platform::UIScreen::mainScreen().bounds()), tiles_(std::make_shared<_QKTiledLayer>()) {
  // Black until a tile is drawn; a drawn tile paints itself white first.
  setBackgroundColor(platform::UIColor::blackColor());
  setUserInteractionEnabled(false);
  setContentMode(platform::UIViewContentMode::Redraw);
}

void QKPDFPageRenderView::reloadDataWithPDFPage(const std::shared_ptr<QKPDFPage>& page) {
  PDFPage_ = page;
  // The tiles hold the page's reference weakly: once its document goes,
  // they draw nothing.
  std::weak_ptr<platform::CGPDFPage> ref = page ? page->pageRef() : nullptr;
  const platform::CGRect size = page ? page->viewBounds() : platform::CGRect{};
  tiles_->setDrawer([ref, size](platform::CGContext& context) {
    if (auto drawn = ref.lock()) qk_drawPDFPageFitted(*drawn, context, size);
  });
  if (page) setFrame(size);
  setNeedsLayout();
  layoutIfNeeded();
}

void QKPDFPageRenderView::drawRect(const platform::CGRect&) const {
  auto page = PDFPage_.lock();
  auto context = platform::UIGraphicsGetCurrentContext();
  if (!page || !page->document() || !page->pageRef() || !context) return;
  const platform::CGSize size = page->viewBounds().size;
  if (size.width <= 0 || size.height <= 0) return;
  context->saveGState();
  context->clipToRect(bounds());
  // Tiles are in the page's own size; the view shows it zoomed.
  context->scaleCTM(bounds().width() / size.width, bounds().height() / size.height);
  const platform::CGAffineTransform ctm = context->getCTM();
  (void)tiles_->drawInContext(*context, context->getClipBoundingBox(),
                              std::sqrt(std::abs(ctm.a * ctm.d - ctm.b * ctm.c)));
  context->restoreGState();
}

QKPDFContentScrollView::QKPDFContentScrollView(const platform::CGRect& frame)
    : UIScrollView(frame) {
  setContentMode(platform::UIViewContentMode::Redraw);
  setScrollsToTop(false);
  setShowsVerticalScrollIndicator(false);
  setShowsHorizontalScrollIndicator(false);
  setBackgroundColor(platform::UIColor::clearColor());
  setClipsToBounds(false);
  pageRenderView_ = std::make_shared<QKPDFPageRenderView>();
  addSubview(pageRenderView_);
}

void QKPDFContentScrollView::reloadDataWithPDFPage(const std::shared_ptr<QKPDFPage>& page) {
  PDFPage_ = page;
  if (page) setContentSize(page->viewBounds().size);
  pageRenderView_->reloadDataWithPDFPage(page);
  applyZoom();
}

void QKPDFContentScrollView::applyZoom() {
  auto page = PDFPage_.lock();
  const platform::CGSize size = page ? page->viewBounds().size : pageRenderView_->bounds().size;
  const platform::CGSize shown{size.width * zoomScale_, size.height * zoomScale_};
  pageRenderView_->setFrame({0, 0, shown.width, shown.height});
  setContentSize(shown);
  _centerScrollViewContent();
}

void QKPDFContentScrollView::setZoomScale(double scale) {
  zoomScale_ = std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
  applyZoom();
}

void QKPDFContentScrollView::zoomTo(double scale) {
  zoomScale_ = std::max(scale, 0.01);
  applyZoom();
}

void QKPDFContentScrollView::scrollViewDidEndZooming() {
  // The absolute bound, within the view's own limits, to which the scroll
  // view bounces back itself.
  const double target = std::min(zoomScale_, kMaximumZoom);
  animateWithDuration(0.25, [this, target] { setZoomScale(target); });
}

void QKPDFContentScrollView::_updateMinimumMaximumZoom() {
  auto page = PDFPage_.lock();
  const platform::CGSize size = page ? page->viewBounds().size : platform::CGSize{};
  if (size.width <= 0 || size.height <= 0 || bounds().width() <= 0 || bounds().height() <= 0)
    return;
  minimumZoomScale_ = std::min(bounds().width() / size.width, bounds().height() / size.height);
  maximumZoomScale_ = minimumZoomScale_ * kMaximumZoom;
}

void QKPDFContentScrollView::_centerScrollViewContent() {
  const platform::CGSize content = contentSize();
  const double horizontal =
      content.width < bounds().width() ? (bounds().width() - content.width) / 2 : 0;
  const double vertical =
      content.height < bounds().height() ? (bounds().height() - content.height) / 2 : 0;
  const platform::UIEdgeInsets insets{vertical, horizontal, vertical, horizontal};
  if (!(contentInset() == insets)) setContentInset(insets);
  // The inset shows as the page's place: this scroll view does not offset by it.
  pageRenderView_->setFrame({horizontal, vertical, content.width, content.height});
}

void QKPDFContentScrollView::layoutSubviews() {
  UIScrollView::layoutSubviews();
  _centerScrollViewContent();
  const double noted = minimumZoomScale_;
  _updateMinimumMaximumZoom();
  if (zoomScale_ == noted || zoomScale_ < minimumZoomScale_)
    zoomScale_ = minimumZoomScale_;
  else if (zoomScale_ > maximumZoomScale_)
    zoomScale_ = maximumZoomScale_;
  applyZoom();
}

QK_CLASS(QKPDFPageViewController, platform::UIViewController);

QKPDFPageViewController::QKPDFPageViewController(const std::shared_ptr<QKPDFPage>& page)
    : PDFPage_(page) {
  pageContentView_ = std::make_shared<QKPDFContentScrollView>(platform::CGRect{});
  pageContentView_->reloadDataWithPDFPage(page);
}

int64_t QKPDFPageViewController::pageIndex() const {
  auto page = PDFPage_.lock();
  return page ? page->pageIndex() : -1;
}

void QKPDFPageViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  view()->setBackgroundColor(platform::UIColor::whiteColor());
  view()->addSubview(pageContentView_);
  std::weak_ptr<QKPDFPageViewController> weak = sharedAs<QKPDFPageViewController>();
  singleTap_ =
      std::make_shared<platform::UITapGestureRecognizer>([weak](platform::UIGestureRecognizer& r) {
        if (auto self = weak.lock()) self->handleSingleTaped(r);
      });
  view()->addGestureRecognizer(singleTap_);
  pageContentView_->setFrame(view()->bounds());
}

void QKPDFPageViewController::viewDidLayoutSubviews() {
  UIViewController::viewDidLayoutSubviews();
  pageContentView_->setFrame(view()->bounds());
}

void QKPDFPageViewController::handleSingleTaped(platform::UIGestureRecognizer& recognizer) {
  if (recognizer.state() != platform::UIGestureRecognizerState::Recognized) return;
  if (auto delegate = delegate_.lock()) delegate->didSingleTapedAtViewController(*this);
}
