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
  if (auto self = std::dynamic_pointer_cast<QKPDFContentScrollView>(weak_from_this().lock())) {
    setDelegate(self);
    (void)pinchGestureRecognizer();
  }
  PDFPage_ = page;
  // The page comes in at its own size: zoom 1.
  setZoomScale(1);
  if (page) setContentSize(page->viewBounds().size);
  pageRenderView_->reloadDataWithPDFPage(page);
  _centerScrollViewContent();
}

std::shared_ptr<platform::UIView> QKPDFContentScrollView::viewForZoomingInScrollView(
    platform::UIScrollView&) {
  return pageRenderView_;
}

void QKPDFContentScrollView::scrollViewDidEndZooming(platform::UIScrollView&,
                                                     platform::UIView*,
                                                     platform::CGFloat scale) {
  // The absolute bound, not sixteen times the fit: it holds back only pages
  // that fit above their own size.
  if (scale <= kMaximumZoom) return;
  animateWithDuration(0.25, [this] { setZoomScale(kMaximumZoom, true); });
}

void QKPDFContentScrollView::_updateMinimumMaximumZoom() {
  const platform::CGSize page = pageRenderView_->bounds().size;
  const double unzoomed = zoomScale() > 0 ? zoomScale() : 1;
  const platform::CGSize size{page.width / unzoomed, page.height / unzoomed};
  if (size.width <= 0 || size.height <= 0 || bounds().width() <= 0 || bounds().height() <= 0)
    return;
  const double fit = std::min(bounds().width() / size.width, bounds().height() / size.height);
  setMinimumZoomScale(fit);
  setMaximumZoomScale(fit * kMaximumZoom);
}

void QKPDFContentScrollView::_centerScrollViewContent() {
  const platform::CGSize content = contentSize();
  const double horizontal =
      content.width < bounds().width() ? (bounds().width() - content.width) / 2 : 0;
  const double vertical =
      content.height < bounds().height() ? (bounds().height() - content.height) / 2 : 0;
  const platform::UIEdgeInsets insets{vertical, horizontal, vertical, horizontal};
  if (!(contentInset() == insets)) setContentInset(insets);
  // The insets alone place the page: the offset that shows them, the page at
  // the content's origin (placed there too it would stand off-centre twice).
  pageRenderView_->setFrame({0, 0, content.width, content.height});
  const platform::CGPoint offset = contentOffset();
  const platform::CGPoint centred{horizontal > 0 ? -horizontal : offset.x,
                                  vertical > 0 ? -vertical : offset.y};
  if (!(centred == offset)) setContentOffset(centred);
}

void QKPDFContentScrollView::layoutSubviews() {
  UIScrollView::layoutSubviews();
  _centerScrollViewContent();
  const double noted = minimumZoomScale();
  _updateMinimumMaximumZoom();
  // Shown whole, the page stays whole (after a turn of the device too).
  if (zoomScale() == noted || zoomScale() < minimumZoomScale())
    setZoomScale(minimumZoomScale());
  else if (zoomScale() > maximumZoomScale())
    setZoomScale(maximumZoomScale());
  _centerScrollViewContent();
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
