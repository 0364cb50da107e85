#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIView.h"
#include "ui/widgets/QKScrollPageProtocols.h"
#include "ui/widgets/QKScrollPageStyle.h"

// The page collection: it leaves a rightward pan at the left edge of the first
// page to the navigation's back swipe.
class QKScrollPageCollectionView : public platform::UICollectionView {
  QK_OBJECT(QKScrollPageCollectionView)

 public:
  using UICollectionView::UICollectionView;

  bool canPanToGoBack() const { return canPanToGoBack_; }
  void setCanPanToGoBack(bool can) { canPanToGoBack_ = can; }

  bool gestureRecognizerShouldBegin(platform::UIGestureRecognizer& recognizer) override;

 private:
  bool canPanToGoBack_ = false;
};

// Whether the child has been shown once; kept on the child, never cleared.
bool qk_isLoaded(const platform::Object& child);
void qk_setLoaded(const platform::Object& child, bool loaded);

// The horizontally paged view of the scroll-page controller: one child (a view
// controller or a view) per page. It tells each child and the controller when
// a page will and did appear and disappear, reports drags as progress, and
// reloads its pages at every layout pass. Main thread only.
class QKScrollPageContentView : public platform::UIView,
                                public platform::UICollectionViewDataSource,
                                public platform::UICollectionViewDelegate {
  QK_OBJECT(QKScrollPageContentView)

 public:
  static constexpr unsigned long kNoIndex = std::numeric_limits<unsigned long>::max();
  static constexpr const char* kCellIdentifier = "UICollectionViewCellIdentifier";

  QKScrollPageContentView(const platform::CGRect& frame,
                          std::shared_ptr<QKScrollPageStyle> style,
                          const std::shared_ptr<QKScrollPageContentViewDelegate>& delegate);

  void reloadDataWithChildViewControllers(const std::vector<QKScrollPageChild>& children);
  void reloadDataWithChildViewControllers(const std::vector<QKScrollPageChild>& children,
                                          unsigned long defaultIndex);
  // A jump of two pages or more is made without animation, on the next turn
  // of the main queue.
  void scrollToIndex(unsigned long index, bool animated);

  // Child first, then the delegate; an index outside the children is ignored.
  void willAppearWithIndex(unsigned long index);
  void didAppearWithIndex(unsigned long index);
  void willDisappearWithIndex(unsigned long index);
  void didDisappearWithIndex(unsigned long index);

  QKScrollPageContentViewDelegate* delegate() const { return delegate_.lock().get(); }
  void setDelegate(const std::shared_ptr<QKScrollPageContentViewDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<QKScrollPageCollectionView>& collectionView();
  const std::shared_ptr<QKScrollPageStyle>& style() const { return style_; }
  unsigned long oldIndex() const { return oldIndex_; }
  unsigned long currentIndex() const { return currentIndex_; }
  bool forbidTouchToAdjustPosition() const { return forbidTouch_; }
  const std::vector<QKScrollPageChild>& childViewControllers() const { return children_; }
  const QKScrollPageChild& currentChildViewController() const { return currentChild_; }

  void layoutSubviews() override;

  long collectionViewNumberOfItemsInSection(platform::UICollectionView&, long) override;
  std::shared_ptr<platform::UICollectionViewCell> collectionViewCellForItemAtIndexPath(
      platform::UICollectionView&,
      const platform::NSIndexPath&) override;
  std::optional<platform::CGSize> collectionViewLayoutSizeForItemAtIndexPath(
      platform::UICollectionView&,
      const platform::NSIndexPath&) override;
  void collectionViewWillDisplayCell(platform::UICollectionView&,
                                     platform::UICollectionViewCell&,
                                     const platform::NSIndexPath&) override;
  void collectionViewDidEndDisplayingCell(platform::UICollectionView&,
                                          platform::UICollectionViewCell&,
                                          const platform::NSIndexPath&) override;
  void scrollViewWillBeginDragging(platform::UIScrollView&) override;
  void scrollViewDidScroll(platform::UIScrollView&) override;
  void scrollViewDidEndDecelerating(platform::UIScrollView&) override;

 private:
  using Notice = void (QKScrollPageControllerContentSubViewControllerDelegate::*)(unsigned long);
  using Report = void (QKScrollPageControllerDelegate::*)(QKScrollPageController*,
                                                          platform::Object&,
                                                          unsigned long);
  void dispatch(unsigned long index, Notice notice, Report report);
  void firstDisplay(unsigned long row);
  void contentViewDidMove(unsigned long from, unsigned long to, double progress);

  std::shared_ptr<QKScrollPageStyle> style_;
  std::weak_ptr<QKScrollPageContentViewDelegate> delegate_;
  std::shared_ptr<platform::UICollectionViewFlowLayout> layout_;
  std::shared_ptr<QKScrollPageCollectionView> collectionView_;
  unsigned long oldIndex_ = kNoIndex;
  unsigned long currentIndex_ = 0;
  double oldOffSetX_ = 0;
  bool forbidTouch_ = false;
  bool changeAnimated_ = false;
  std::vector<QKScrollPageChild> children_;
  QKScrollPageChild currentChild_;
};
