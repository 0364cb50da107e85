#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "platform/pdf/PDFView.h"
#include "platform/ui/CATiledLayer.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"
#include "preview/QKPDFPageFactsWatch.h"

class QKPDFPage;
class QKPDFPageViewController;

namespace platform {
class CGImage;
}

// Pictures of pages at the scales their tiles are drawn at. poppler goes
// through the whole page, and decodes its images whole, for every drawing
// however little of it is kept: a page is drawn once per scale, in squares
// of at most kSide pixels a side (one for a page that fits), and its tiles
// are cut from those. Squares are kept up to a budget of pixels, the least
// recently used going first. Any thread: tiles are drawn on the global
// queue, and a square that several tiles want at once is drawn once.
class QKPDFPagePictures {
 public:
  static constexpr int kSide = 4096;
  using Renderer = std::function<void(platform::CGContext& context)>;

  explicit QKPDFPagePictures(uint64_t budgetPixels = 2ull * kSide * kSide);
  // The one the page views share, so that the budget holds for them all.
  static const std::shared_ptr<QKPDFPagePictures>& shared();
  // A number for a new content, whose pictures are its own.
  static uint64_t newContent();

  // Paints into a tile, whose transform scales points to pixels (unturned)
  // and whose clip is the tile, the part of the content of `size` points
  // it covers, from the content's squares at that scale. `render` draws the
  // whole content in points; it is called for a square not kept, unless
  // `cancelled` answers true, and then nothing is painted.
  void drawTile(uint64_t content,
                const platform::CGSize& size,
                platform::CGContext& tile,
                const Renderer& render,
                const std::function<bool()>& cancelled);
  void forget(uint64_t content);

  // Squares drawn since made, and the pixels kept.
  size_t drawings() const { return drawings_; }
  uint64_t keptPixels() const;

 private:
  using Key = std::tuple<uint64_t, double, long, long>;  // content, scale, column, row
  struct Entry {
    std::shared_future<std::shared_ptr<platform::CGImage>> picture;
    uint64_t serial = 0;
    uint64_t pixels = 0;  // 0 while being drawn
    uint64_t used = 0;
  };
  std::shared_ptr<platform::CGImage> square(const Key& key,
                                            const platform::CGSize& pixels,
                                            const Renderer& render,
                                            const std::function<bool()>& cancelled);
  void evictLocked();

  const uint64_t budget_;
  mutable std::mutex lock_;
  std::map<Key, Entry> entries_;
  uint64_t kept_ = 0;
  uint64_t clock_ = 0;
  std::atomic<size_t> drawings_{0};
};

// The tiles of a page view: white, 4 levels of detail of which 3 magnify,
// fading in at once.
class _QKTiledLayer : public platform::CATiledLayer {
  QK_OBJECT(_QKTiledLayer)

 public:
  _QKTiledLayer();
  static double fadeDuration() { return 0.01; }
};

// Draws one page into its bounds: white first, then the page's crop box
// fitted, upright; a page that stands in for its facts is left white. A page without a page reference, or whose document has
// gone, leaves the black background. A page beyond what one drawing may
// decode or take (CGPDFPage::isWithinDrawingBounds) is not drawn, and a
// text over it says so. The tiles are cut from pictures of the
// page (QKPDFPagePictures); once the view goes, or shows another page,
// tiles still waiting draw nothing.
class QKPDFPageRenderView : public platform::UIView {
  QK_OBJECT(QKPDFPageRenderView)

 public:
  static constexpr const char* kNotShownText = platform::PDFPageView::kNotShownText;

  QKPDFPageRenderView();
  ~QKPDFPageRenderView() override;
  std::shared_ptr<QKPDFPage> PDFPage() const { return PDFPage_.lock(); }
  // The frame becomes the page's size.
  void reloadDataWithPDFPage(const std::shared_ptr<QKPDFPage>& page);
  void drawRect(const platform::CGRect& rect) const override;
  void layoutSubviews() override;
  const std::shared_ptr<_QKTiledLayer>& tiledLayer() const { return tiles_; }
  // Shown when the page is not drawn, past its bounds; hidden otherwise.
  const std::shared_ptr<platform::UILabel>& notShownLabel() const { return notShownLabel_; }
  // For tests: the pictures' cache, before the first page comes.
  void setPictures(std::shared_ptr<QKPDFPagePictures> pictures) { pictures_ = std::move(pictures); }

 private:
  void endDrawings();
  // From any thread: shows the view's label if it still shows `content`.
  static void showNotShownLabel(const std::weak_ptr<QKPDFPageRenderView>& self, uint64_t content);

  std::weak_ptr<QKPDFPage> PDFPage_;
  std::shared_ptr<_QKTiledLayer> tiles_;
  std::shared_ptr<platform::UILabel> notShownLabel_;
  std::shared_ptr<QKPDFPagePictures> pictures_ = QKPDFPagePictures::shared();
  uint64_t content_ = 0;
  std::shared_ptr<std::atomic<bool>> cancelled_;
};

// Fits one page whole and zooms it, by pinch, up to sixteen times that,
// centred while it is smaller than the view. Its own scroll-view delegate
// from the first page it is given (made shared by then).
class QKPDFContentScrollView : public platform::UIScrollView,
                               public platform::UIScrollViewDelegate {
  QK_OBJECT(QKPDFContentScrollView)

 public:
  // The absolute zoom a pinch springs back to when the fingers lift.
  static constexpr double kMaximumZoom = 16.0;

  explicit QKPDFContentScrollView(const platform::CGRect& frame = {});
  std::shared_ptr<QKPDFPage> PDFPage() const { return PDFPage_.lock(); }
  const std::shared_ptr<QKPDFPageRenderView>& pageRenderView() const { return pageRenderView_; }
  void reloadDataWithPDFPage(const std::shared_ptr<QKPDFPage>& page);

  void layoutSubviews() override;
  void _centerScrollViewContent();
  void _updateMinimumMaximumZoom();

  std::shared_ptr<platform::UIView> viewForZoomingInScrollView(platform::UIScrollView&) override;
  void scrollViewDidZoom(platform::UIScrollView&) override { _centerScrollViewContent(); }
  void scrollViewDidEndZooming(platform::UIScrollView&,
                               platform::UIView* view,
                               platform::CGFloat scale) override;

 private:
  std::weak_ptr<QKPDFPage> PDFPage_;
  std::shared_ptr<QKPDFPageRenderView> pageRenderView_;
  // A page that stands in for its facts is laid out anew once they come.
  QKPDFPageFactsWatch factsWatch_{[this] {
    reloadDataWithPDFPage(PDFPage());
    setNeedsLayout();
  }};
};

class QKPDFPageViewControllerDelegate {
 public:
  virtual ~QKPDFPageViewControllerDelegate() = default;
  virtual void didSingleTapedAtViewController(QKPDFPageViewController&) {}
};

// One page of the page-curl PDF viewer.
class QKPDFPageViewController : public platform::UIViewController {
  QK_OBJECT(QKPDFPageViewController)

 public:
  explicit QKPDFPageViewController(const std::shared_ptr<QKPDFPage>& page);
  std::shared_ptr<QKPDFPage> PDFPage() const { return PDFPage_.lock(); }
  QKPDFPageViewControllerDelegate* delegate() const { return delegate_.lock().get(); }
  void setDelegate(const std::shared_ptr<QKPDFPageViewControllerDelegate>& delegate) {
    delegate_ = delegate;
  }
  const std::shared_ptr<QKPDFContentScrollView>& pageContentView() const {
    return pageContentView_;
  }
  const std::shared_ptr<platform::UITapGestureRecognizer>& singleTap() const { return singleTap_; }
  int64_t pageIndex() const;

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void handleSingleTaped(platform::UIGestureRecognizer& recognizer);

 private:
  std::weak_ptr<QKPDFPage> PDFPage_;
  std::weak_ptr<QKPDFPageViewControllerDelegate> delegate_;
  std::shared_ptr<QKPDFContentScrollView> pageContentView_;
  std::shared_ptr<platform::UITapGestureRecognizer> singleTap_;
};
