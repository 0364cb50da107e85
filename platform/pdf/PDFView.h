#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/Value.h"
#include "platform/pdf/PDFDocument.h"
#include "platform/ui/CATiledLayer.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UIPinchGestureRecognizer.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UISwipeGestureRecognizer.h"
#include "platform/ui/UIView.h"

namespace platform {

class PDFView;
class UIViewController;

// Posted by a PDF view, as its object, when its current page changed.
inline constexpr const char* PDFViewPageChangedNotification = "PDFViewPageChangedNotification";
// The option of usePageViewController's options that sets the spine.
inline constexpr const char* UIPageViewControllerOptionSpineLocationKey =
    "UIPageViewControllerOptionSpineLocationKey";

enum class PDFDisplayMode {
  SinglePage = 0,
  SinglePageContinuous = 1,
  TwoUp = 2,
  TwoUpContinuous = 3
};
enum class PDFDisplayDirection { Vertical = 0, Horizontal = 1 };
enum class PDFInterpolationQuality { None = 0, Low = 1, High = 2 };

class PDFViewDelegate {
 public:
  virtual ~PDFViewDelegate() = default;
  virtual std::shared_ptr<UIViewController> PDFViewParentViewController() { return nullptr; }
};

// One page of a PDF view, drawn in tiles at the zoom shown; the tiles of a
// page whose document has gone draw nothing.
class PDFPageView : public UIView {
  QK_OBJECT(PDFPageView)

 public:
  // Over a page beyond what one drawing may decode or take
  // (CGPDFPage::isWithinDrawingBounds), which is not drawn.
  static constexpr const char* kNotShownText = "This page could not be shown.";

  PDFPageView();
  void setPage(const std::shared_ptr<PDFPage>& page);
  std::shared_ptr<PDFPage> page() const { return page_.lock(); }
  const std::shared_ptr<CATiledLayer>& tiledLayer() const { return tiles_; }
  // Shown once the page's images are counted, or a drawing of it ran past
  // its bounds, when it is not drawn.
  const std::shared_ptr<UILabel>& notShownLabel() const { return notShownLabel_; }
  void setFrame(const CGRect& frame) override;
  void drawRect(const CGRect& rect) const override;
  void layoutSubviews() override;
  // Draws the page anew once its facts, not read when it was set, are
  // read; true then.
  bool pageFactsRead();

 protected:
  std::string describeSelf() const override;

 private:
  void resetTiles();
  void checkDrawingBounds();
  // From any thread: shows the view's label if `page` is still the one it
  // shows.
  static void showNotShownLabel(const std::weak_ptr<PDFPageView>& view, const std::weak_ptr<PDFPage>& page);

  std::weak_ptr<PDFPage> page_;
  std::shared_ptr<CATiledLayer> tiles_;
  std::shared_ptr<UILabel> notShownLabel_;
  // Set while the page stands in for facts not read yet.
  bool factsPending_ = false;
};

// Shows a PDF document one page at a time. With the page-view-controller
// paging on, a swipe turns the page (left: forward); the current page sits
// in the middle of a scroll view that pans it once it is zoomed past the
// view. Main thread only.
class PDFView : public UIView {
  QK_OBJECT(PDFView)

 public:
  PDFView();
  explicit PDFView(const CGRect& frame);
  ~PDFView() override;

  const std::shared_ptr<PDFDocument>& document() const { return document_; }
  // Shows the document's first page.
  void setDocument(std::shared_ptr<PDFDocument> document);
  PDFViewDelegate* delegate() const;
  void setDelegate(const std::shared_ptr<PDFViewDelegate>& delegate) { delegate_ = delegate; }

  void usePageViewController(bool enable, const Dictionary& options = {});
  bool isUsingPageViewController() const { return pageViewController_; }
  PDFDisplayMode displayMode() const { return displayMode_; }
  void setDisplayMode(PDFDisplayMode mode) { displayMode_ = mode; }
  PDFDisplayDirection displayDirection() const { return displayDirection_; }
  void setDisplayDirection(PDFDisplayDirection direction) { displayDirection_ = direction; }
  bool displaysAsBook() const { return displaysAsBook_; }
  void setDisplaysAsBook(bool book) { displaysAsBook_ = book; }
  bool pageShadowsEnabled() const { return pageShadows_; }
  void setPageShadowsEnabled(bool enabled) { pageShadows_ = enabled; }
  bool enableDataDetectors() const { return dataDetectors_; }
  void setEnableDataDetectors(bool enabled) { dataDetectors_ = enabled; }
  PDFInterpolationQuality interpolationQuality() const { return interpolation_; }
  void setInterpolationQuality(PDFInterpolationQuality quality) { interpolation_ = quality; }

  // With auto-scaling, every layout fits the current page.
  bool autoScales() const { return autoScales_; }
  void setAutoScales(bool autoScales);
  // Points of the screen per PDF unit, within minScaleFactor() ... maxScaleFactor().
  double scaleFactor() const { return scaleFactor_; }
  // About the view's middle: what the middle shows stays there.
  void setScaleFactor(double scale);
  // About a point of the view: the part of the page under it stays under it.
  void setScaleFactor(double scale, const CGPoint& about);
  // The scale at which the current page fits whole; 1 without a page or
  // size.
  double scaleFactorForSizeToFit() const;
  double minScaleFactor() const { return scaleFactorForSizeToFit() / 4; }
  double maxScaleFactor() const { return scaleFactorForSizeToFit() * 16; }

  std::shared_ptr<PDFPage> currentPage() const;
  void goToPage(const std::shared_ptr<PDFPage>& page);
  bool canGoToNextPage() const;
  bool canGoToPreviousPage() const;
  void goToNextPage();
  void goToPreviousPage();
  // Places the pages again for the view's size (after a turn of the device).
  void layoutDocumentView();

  const std::shared_ptr<UIScrollView>& documentView() const { return documentView_; }
  const std::shared_ptr<PDFPageView>& pageView() const { return pageView_; }
  const std::shared_ptr<UISwipeGestureRecognizer>& nextPageSwipe() const { return nextSwipe_; }
  const std::shared_ptr<UISwipeGestureRecognizer>& previousPageSwipe() const {
    return previousSwipe_;
  }
  // A finger's sideways stroke over a fitted page: its end turns the page.
  const std::shared_ptr<UIPanGestureRecognizer>& pageStroke() const { return pageStroke_; }
  // Two fingers zoom the page within minScaleFactor() ... maxScaleFactor();
  // a pinch ends auto-scaling, as a zoom by hand does.
  const std::shared_ptr<UIPinchGestureRecognizer>& pinch() const { return pinch_; }

  void layoutSubviews() override;
  // While it pages, a notch of the wheel turns a page as a list scrolls: down
  // to the next, up to the one before (a page zoomed past the view scrolls
  // first, in its scroll view).
  bool scrollWheel(const CGPoint& point, CGFloat notchesX, CGFloat notchesY) override;

 protected:
  std::string describeSelf() const override;

 private:
  void build();
  // More of the document's pages' facts were read: the current page laid
  // out at its own size, or the last page when the document turned out
  // shorter.
  void pagesRead();
  void showPage(size_t index, bool notify);
  // Lays the page out at the scale; the point of the page shown at `about`
  // (in the view) stays there, unless the page is new: then its middle shows.
  void placeDocument(const CGPoint& about);

  std::shared_ptr<PDFDocument> document_;
  std::weak_ptr<PDFViewDelegate> delegate_;
  std::shared_ptr<UIScrollView> documentView_;
  std::shared_ptr<PDFPageView> pageView_;
  std::shared_ptr<UISwipeGestureRecognizer> nextSwipe_;
  std::shared_ptr<UISwipeGestureRecognizer> previousSwipe_;
  std::shared_ptr<UIPanGestureRecognizer> pageStroke_;
  std::shared_ptr<UIPinchGestureRecognizer> pinch_;
  double pinchStart_ = 1;
  size_t current_ = 0;
  double scaleFactor_ = 1;
  // The page and scale last laid out.
  std::optional<size_t> laidPage_;
  double laidScale_ = 1;
  bool pageViewController_ = false;
  PDFDisplayMode displayMode_ = PDFDisplayMode::SinglePageContinuous;
  PDFDisplayDirection displayDirection_ = PDFDisplayDirection::Vertical;
  bool displaysAsBook_ = false;
  bool pageShadows_ = true;
  bool dataDetectors_ = false;
  PDFInterpolationQuality interpolation_ = PDFInterpolationQuality::High;
  bool autoScales_ = false;
};

}  // namespace platform
