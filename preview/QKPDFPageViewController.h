#pragma once

#include <memory>

#include "platform/ui/CATiledLayer.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"

class QKPDFPage;
class QKPDFPageViewController;

// The tiles of a page view: white, 4 levels of detail of which 3 magnify,
// fading in at once.
class _QKTiledLayer : public platform::CATiledLayer {
  QK_OBJECT(_QKTiledLayer)

 public:
  _QKTiledLayer();
  static double fadeDuration() { return 0.01; }
};

// Draws one page into its bounds: white first, then the page's crop box
// fitted, upright. A page without a page reference, or whose document has
// gone, leaves the black background.
class QKPDFPageRenderView : public platform::UIView {
  QK_OBJECT(QKPDFPageRenderView)

 public:
  QKPDFPageRenderView();
  std::shared_ptr<QKPDFPage> PDFPage() const { return PDFPage_.lock(); }
  // The frame becomes the page's size.
  void reloadDataWithPDFPage(const std::shared_ptr<QKPDFPage>& page);
  void drawRect(const platform::CGRect& rect) const override;
  const std::shared_ptr<_QKTiledLayer>& tiledLayer() const { return tiles_; }

 private:
  std::weak_ptr<QKPDFPage> PDFPage_;
  std::shared_ptr<_QKTiledLayer> tiles_;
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
