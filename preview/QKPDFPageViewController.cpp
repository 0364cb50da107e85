/*
 * Shows one PDF page that can be pinched and tapped, drawing it from cached pictures. The
 * controller hosts a scroll view, which sizes, centres and zooms a render view; that view gives
 * its tiled layer a drawer, which runs on background threads and cuts tiles from squares in a
 * cache shared between views. A content number, renewed at each reload, ties the squares and the
 * label to the page now shown, so that late work for an earlier page is dropped. Loading and
 * layout belong on the main thread; the cache guards its entries with a lock and renders outside
 * it.
 */
#include "preview/QKPDFPageViewController.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/CGPDFPage.h"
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

QKPDFPagePictures::QKPDFPagePictures(uint64_t budgetPixels) : budget_(budgetPixels) {}

const std::shared_ptr<QKPDFPagePictures>& QKPDFPagePictures::shared() {
  static const auto pictures = std::make_shared<QKPDFPagePictures>();
  return pictures;
}

// Numbers start at 1, which leaves 0 free to mean that a view has no content yet, as endDrawings()
// tests.
uint64_t QKPDFPagePictures::newContent() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

uint64_t QKPDFPagePictures::keptPixels() const {
  std::lock_guard hold(lock_);
  return kept_;
}

// Walks the whole map, as one content may have squares at several scales. A square still being
// drawn counts 0 pixels, so taking it out leaves kept_ right; square() notices the loss when its
// drawing ends.
void QKPDFPagePictures::forget(uint64_t content) {
  std::lock_guard hold(lock_);
  for (auto at = entries_.begin(); at != entries_.end();) {
    if (std::get<0>(at->first) != content) {
      ++at;
      continue;
    }
    kept_ -= at->second.pixels;
    at = entries_.erase(at);
  }
}

// The caller holds lock_. Entries of 0 pixels are passed over, since they are still being drawn
// and free nothing. The default budget is two full squares, 33,554,432 pixels: a third full square
// pushes out the one used longest ago. Tiles already holding an evicted picture keep it alive
// through their shared pointer.
void QKPDFPagePictures::evictLocked() {
  while (kept_ > budget_) {
    auto oldest = entries_.end();
    for (auto at = entries_.begin(); at != entries_.end(); ++at)
      if (at->second.pixels > 0 &&
          (oldest == entries_.end() || at->second.used < oldest->second.used))
        oldest = at;
    if (oldest == entries_.end()) return;
    kept_ -= oldest->second.pixels;
    entries_.erase(oldest);
  }
}

// The first thread to ask for a key puts a future in the map and draws; later ones find the entry
// and wait on that future. Drawing happens without the lock, so other squares can be found or
// drawn meanwhile. The result is null when the work was cancelled or no bitmap could be made, for
// the waiting threads as well.
std::shared_ptr<platform::CGImage> QKPDFPagePictures::square(
    const Key& key,
    const platform::CGSize& pixels,
    const Renderer& render,
    const std::function<bool()>& cancelled) {
  std::promise<std::shared_ptr<platform::CGImage>> promise;
  uint64_t serial = 0;
  {
    std::unique_lock hold(lock_);
    auto found = entries_.find(key);
    if (found != entries_.end()) {
      found->second.used = ++clock_;
      auto picture = found->second.picture;
      // Drawn, or being drawn by another tile's thread: waited for outside
      // the lock.
      hold.unlock();
      return picture.get();
    }
    // One clock gives both the order of use and the serial, so no two entries share a serial, even
    // under the same key.
    serial = ++clock_;
    entries_[key] = Entry{promise.get_future().share(), serial, 0, serial};
  }
  std::shared_ptr<platform::CGImage> image;
  if (!cancelled()) {
    const auto& [content, scale, column, row] = key;
    (void)content;
    auto context = platform::CGBitmapContextCreate(int(pixels.width), int(pixels.height));
    if (context) {
      // The shift follows the scale and is therefore in points: at scale 2, column 1 moves the
      // page by -4096 / 2 = -2048 points, which brings point 2048 to pixel 0 of this square.
      context->scaleCTM(scale, scale);
      context->translateCTM(-column * kSide / scale, -row * kSide / scale);
      render(*context);
      ++drawings_;
      image = platform::CGBitmapContextCreateImage(*context);
    }
  }
  // Set on the null path too: threads may already be waiting, and a promise destroyed without a
  // value would make their get() throw.
  promise.set_value(image);
  std::lock_guard hold(lock_);
  auto found = entries_.find(key);
  // While this thread drew, forget() may have removed the entry, and another thread may have made
  // a new one under the same key. The serial tells them apart, so that pixels are not counted for
  // an entry that is not this one.
  if (found == entries_.end() || found->second.serial != serial) return image;
  if (!image) {
    // An empty result is not kept, so that a later request for the square tries again.
    entries_.erase(found);
    return image;
  }
  found->second.pixels = uint64_t(pixels.width) * uint64_t(pixels.height);
  kept_ += found->second.pixels;
  evictLocked();
  return image;
}

// Finds the squares the tile's clip touches and paints each at its place in points. A 612 x 792
// page at scale 8 is 4896 x 6336 pixels, so it takes 2 columns and 2 rows; the last column is 4896
// - 4096 = 800 pixels wide and the last row 2240 high.
void QKPDFPagePictures::drawTile(uint64_t content,
                                 const platform::CGSize& size,
                                 platform::CGContext& tile,
                                 const Renderer& render,
                                 const std::function<bool()>& cancelled) {
  if (cancelled()) return;
  const platform::CGAffineTransform ctm = tile.getCTM();
  const double scale = ctm.a;
  // Squares are keyed by a single scale, so a turned, skewed or unevenly scaled tile cannot use
  // them. Written as a negation, the first test turns away NaN as well.
  if (!(scale > 0) || ctm.b != 0 || ctm.c != 0 || ctm.d != scale) return;
  const double width = std::ceil(size.width * scale), height = std::ceil(size.height * scale);
  if (!(width >= 1 && height >= 1)) return;
  const long columns = long(std::ceil(width / kSide)), rows = long(std::ceil(height / kSide));
  const platform::CGRect area = tile.getClipBoundingBox();
  // The clip is in points, so it is scaled to pixels before being divided into squares. The first
  // index rounds down and the last rounds up and is exclusive: at scale 8 a clip from x 500 to 600
  // covers pixels 4000 to 4800, hence columns 0 and 1.
  const long firstColumn = std::max(0L, long(std::floor(area.minX() * scale / kSide)));
  const long lastColumn = std::min(columns, long(std::ceil(area.maxX() * scale / kSide)));
  const long firstRow = std::max(0L, long(std::floor(area.minY() * scale / kSide)));
  const long lastRow = std::min(rows, long(std::ceil(area.maxY() * scale / kSide)));
  for (long row = firstRow; row < lastRow; ++row) {
    for (long column = firstColumn; column < lastColumn; ++column) {
      const platform::CGSize pixels{std::min<double>(kSide, width - double(column) * kSide),
                                    std::min<double>(kSide, height - double(row) * kSide)};
      auto picture = square({content, scale, column, row}, pixels, render, cancelled);
      if (!picture) return;
      tile.drawImage({column * kSide / scale, row * kSide / scale, pixels.width / scale,
                      pixels.height / scale},
                     *picture);
    }
  }
}

QKPDFPageRenderView::QKPDFPageRenderView()
    : UIView(platform::UIScreen::mainScreen().bounds()),
      tiles_(std::make_shared<_QKTiledLayer>()),
      notShownLabel_(std::make_shared<platform::UILabel>()) {
  // Black until a tile is drawn; a drawn tile paints itself white first.
  setBackgroundColor(platform::UIColor::blackColor());
  setUserInteractionEnabled(false);
  setContentMode(platform::UIViewContentMode::Redraw);
  notShownLabel_->setText(kNotShownText);
  notShownLabel_->setNumberOfLines(0);
  notShownLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  notShownLabel_->setTextColor(platform::UIColor::colorWithWhite(0.33));
  notShownLabel_->setBackgroundColor(platform::UIColor::whiteColor());
  notShownLabel_->setHidden(true);
  addSubview(notShownLabel_);
}

// Hops to the main queue, where the view may be touched. By then the view may have gone or show
// another page; the content number catches the second case, so an old page's failure does not
// cover a new page.
void QKPDFPageRenderView::showNotShownLabel(const std::weak_ptr<QKPDFPageRenderView>& self, uint64_t content) {
  platform::DispatchQueue::main().async([self, content] {
    auto view = self.lock();
    if (!view || view->content_ != content) return;
    view->notShownLabel_->setHidden(false);
    view->setNeedsLayout();
  });
}

QKPDFPageRenderView::~QKPDFPageRenderView() {
  endDrawings();
}

// The flag stops tiles that have not begun to draw, and forget() gives the old squares' pixels
// back to the shared budget. Both act on the current content, so this must run before content_ and
// cancelled_ are replaced.
void QKPDFPageRenderView::endDrawings() {
  if (cancelled_) cancelled_->store(true);
  if (content_) pictures_->forget(content_);
}

void QKPDFPageRenderView::reloadDataWithPDFPage(const std::shared_ptr<QKPDFPage>& page) {
  PDFPage_ = page;
  // What the tiles of the page shown before still wait to draw is not
  // shown any more.
  endDrawings();
  content_ = QKPDFPagePictures::newContent();
  cancelled_ = std::make_shared<std::atomic<bool>>(false);
  // The tiles hold the page's reference weakly: once its document goes,
  // they draw nothing; nor once this view goes.
  std::weak_ptr<platform::CGPDFPage> ref = page ? page->pageRef() : nullptr;
  const platform::CGRect size = page ? page->viewBounds() : platform::CGRect{};
  std::weak_ptr<const platform::Object> view = weak_from_this();
  // A view not owned by a shared pointer has an expired weak pointer from the start. Noting that
  // here keeps its tiles from being taken for those of a view that has gone.
  const bool held = !view.expired();
  auto cancelled = [cancelled = cancelled_, view, held] {
    return cancelled->load() || (held && view.expired());
  };
  std::weak_ptr<QKPDFPageRenderView> self =
      std::dynamic_pointer_cast<QKPDFPageRenderView>(weak_from_this().lock());
  const uint64_t shown = content_;
  tiles_->setDrawer([ref, size, pictures = pictures_, content = content_, cancelled,
                     self](platform::CGContext& context) {
    pictures->drawTile(
        content, size.size, context,
        [&](platform::CGContext& picture) {
          // Returning here still leaves a blank square in the cache. The reload that follows the
          // facts takes a new content number, so the blank one is not used again.
          auto drawn = ref.lock();
          // Standing in for its facts: drawn once they come, at its size.
          if (!drawn || !drawn->hasFacts()) return;
          qk_drawPDFPageFitted(*drawn, picture, size);
          // A drawing that ran out of time or memory: the page says so.
          if (!drawn->isWithinDrawingBounds()) showNotShownLabel(self, content);
        },
        cancelled);
  });
  notShownLabel_->setHidden(true);
  if (ref.lock()) {
    // Counting the page's images waits on the drawing process: off the
    // main queue.
    platform::DispatchQueue::global().async([ref, self, shown] {
      auto counted = ref.lock();
      if (!counted || counted->isWithinDrawingBounds()) return;
      showNotShownLabel(self, shown);
    });
  }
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
  // The square root of the determinant is the scale in one direction: a plain zoom of 2 has
  // determinant 4 and gives 2, and a turn of the context does not change it.
  const platform::CGAffineTransform ctm = context->getCTM();
  (void)tiles_->drawInContext(*context, context->getClipBoundingBox(),
                              std::sqrt(std::abs(ctm.a * ctm.d - ctm.b * ctm.c)));
  context->restoreGState();
}

void QKPDFPageRenderView::layoutSubviews() {
  UIView::layoutSubviews();
  const platform::CGRect area = bounds();
  // Views narrower than 128 points get a smaller margin: at 80 wide the inset is 10 and the text
  // keeps 60.
  const double inset = std::min(16.0, area.width() / 8);
  notShownLabel_->setFrame({inset, 0, std::max(0.0, area.width() - 2 * inset), area.height()});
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
  // Done here because weak_from_this() is still empty in the constructor.
  if (auto self = std::dynamic_pointer_cast<QKPDFContentScrollView>(weak_from_this().lock())) {
    setDelegate(self);
    (void)pinchGestureRecognizer();
  }
  PDFPage_ = page;
  factsWatch_.watch(page);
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
  // A page that fits at zoom 2 may be pinched up to 32; let go at 20, it springs back to 16. One
  // that fits at 0.5 has a maximum of 8, below this bound.
  animateWithDuration(0.25, [this] { setZoomScale(kMaximumZoom, true); });
}

// The render view's bounds include the zoom, so they are divided by it first. A page 1200 x 1600
// at zoom 2 is 600 x 800; in a 300 x 600 view the fit is min(0.5, 0.75) = 0.5, and the maximum 8.
// Empty sizes leave the limits as they were.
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

// Splits the spare room evenly on each axis: content 300 wide in a view of 400 gets insets of 50
// and an offset of -50. An axis that fills the view keeps its scrolled offset.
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
  // The old minimum must be read before the update replaces it. If the fit drops from 0.8 to 0.5,
  // a page at 0.8 equals the old minimum and follows it down to 0.5; compared with the new one
  // alone, it would stay at 0.8.
  const double noted = minimumZoomScale();
  _updateMinimumMaximumZoom();
  // Shown whole, the page stays whole (after a turn of the device too).
  if (zoomScale() == noted || zoomScale() < minimumZoomScale())
    setZoomScale(minimumZoomScale());
  else if (zoomScale() > maximumZoomScale())
    setZoomScale(maximumZoomScale());
  // Centred again, since a zoom set above changes the content size that the insets depend on.
  _centerScrollViewContent();
}

QK_CLASS(QKPDFPageViewController, platform::UIViewController);

QKPDFPageViewController::QKPDFPageViewController(const std::shared_ptr<QKPDFPage>& page)
    : PDFPage_(page) {
  pageContentView_ = std::make_shared<QKPDFContentScrollView>(platform::CGRect{});
  pageContentView_->reloadDataWithPDFPage(page);
}

// Gives -1 once the page has gone, as the controller holds it weakly.
int64_t QKPDFPageViewController::pageIndex() const {
  auto page = PDFPage_.lock();
  return page ? page->pageIndex() : -1;
}

void QKPDFPageViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  view()->setBackgroundColor(platform::UIColor::whiteColor());
  view()->addSubview(pageContentView_);
  // The controller owns the recognizer, so a strong capture in its block would keep both alive for
  // good.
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
