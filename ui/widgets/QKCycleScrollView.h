#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/UIPageControl.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIView.h"

class QKCycleScrollView;

class QKCycleScrollViewDataSource {
 public:
  virtual ~QKCycleScrollViewDataSource() = default;
  virtual long numberOfPagesInScrollView(QKCycleScrollView&) = 0;
  virtual std::shared_ptr<platform::UIView> scrollViewPageAtIndex(QKCycleScrollView&, long) = 0;
};

// Both optional.
class QKCycleScrollViewDelegate {
 public:
  virtual ~QKCycleScrollViewDelegate() = default;
  virtual void didClickPage(QKCycleScrollView&, long) {}
  virtual void didScrollerToPage(long) {}
};

// An endless horizontal pager: past the last page comes the first again. It
// holds three pages (previous, current, next) in a scroll view three pages
// wide, centred on the middle one after every page change. Main thread only.
class QKCycleScrollView : public platform::UIView, public platform::UIScrollViewDelegate {
  QK_OBJECT(QKCycleScrollView)

 public:
  explicit QKCycleScrollView(const platform::CGRect& frame);

  // Asks for the pages at once.
  void setGSDataSource(const std::shared_ptr<QKCycleScrollViewDataSource>& source);
  void setGSDelegate(const std::shared_ptr<QKCycleScrollViewDelegate>& delegate) {
    delegate_ = delegate;
  }
  QKCycleScrollViewDataSource* dataSource() const { return dataSource_.lock().get(); }
  QKCycleScrollViewDelegate* delegate() const { return delegate_.lock().get(); }

  void reloadData();
  void loadData();
  long validPageValue(long index) const;
  // Only for the current page: shows the view in its place.
  void setViewContent(std::shared_ptr<platform::UIView> view, long index);
  void reloadTintColor();

  const std::shared_ptr<platform::UIScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<platform::UIPageControl>& pageControl() const { return pageControl_; }
  long totalPages() const { return totalPages_; }
  long currentPage() const { return currentPage_; }
  const std::vector<std::shared_ptr<platform::UIView>>& curViews() const { return curViews_; }
  std::optional<platform::UIColor> pageIndicatorTintColor;
  std::optional<platform::UIColor> currentPageIndicatorTintColor;

  void scrollViewDidScroll(platform::UIScrollView&) override;
  void scrollViewDidEndDecelerating(platform::UIScrollView&) override;

 private:
  void setUpViewWithFrame();
  void getDisplayImagesWithCurpage(long page);
  void placeViews();

  std::shared_ptr<platform::UIScrollView> scrollView_;
  std::shared_ptr<platform::UIPageControl> pageControl_;
  std::weak_ptr<QKCycleScrollViewDataSource> dataSource_;
  std::weak_ptr<QKCycleScrollViewDelegate> delegate_;
  long totalPages_ = 0;
  long currentPage_ = 0;
  std::vector<std::shared_ptr<platform::UIView>> curViews_;
};
