#pragma once

#include <memory>

#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UICollectionView.h"
#include "ui/screens/QKBaseLoadingViewController.h"
#include "ui/screens/QKCellConventions.h"
#include "ui/screens/QKListPaging.h"

// The twin of QKBaseTableViewController for collection screens (the
// picture lists): the collection fills the view; the header takes the
// subclass's titles only (no large-title flag, no ignored insets), and the
// footer can also be taken away. Main thread only.
class QKBaseCollectionViewController : public QKBaseLoadingViewController,
                                       public QKListPaging,
                                       public platform::UICollectionViewDataSource,
                                       public platform::UICollectionViewDelegate {
  QK_OBJECT(QKBaseCollectionViewController)

 public:
  QKBaseCollectionViewController() = default;
  ~QKBaseCollectionViewController() override;

  // Made on first use with collectionViewFlowLayout, this screen its data
  // source and delegate.
  const std::shared_ptr<platform::UICollectionView>& collectionView();
  // The collection view collectionView() makes: by default a plain one with
  // this screen its data source and delegate; a subclass may make a grid of
  // its own kind (wired up there).
  virtual std::shared_ptr<platform::UICollectionView> makeCollectionView();
  // A plain flow layout; item size and spacing are the subclass's.
  const std::shared_ptr<platform::UICollectionViewFlowLayout>& collectionViewFlowLayout();

  void viewDidLoad() override;
  virtual void prepare();
  virtual void placeSubViews();

  // Ends and removes the footer.
  void loadMoreCompletedAndRemove();

  long collectionViewNumberOfItemsInSection(platform::UICollectionView&, long) override {
    return 0;
  }
  std::shared_ptr<platform::UICollectionViewCell> collectionViewCellForItemAtIndexPath(
      platform::UICollectionView&,
      const platform::NSIndexPath&) override {
    return nullptr;
  }
  // Offset above 0: the shadow image; else the default style.
  void scrollViewDidScroll(platform::UIScrollView& scroll) override;
  void scrollViewWillBeginDragging(platform::UIScrollView& scroll) override;

 protected:
  platform::UIScrollView& pagingList() override { return *collectionView(); }
  std::weak_ptr<QKListPaging> pagingSelf() override;

 private:
  std::shared_ptr<platform::UICollectionView> collectionView_;
  std::shared_ptr<platform::UICollectionViewFlowLayout> layout_;
  platform::ConstraintSet pins_;
};

// The base of the app's collection cells: build, then lay out, once.
class QKBaseCollectionViewCell : public platform::UICollectionViewCell, public QKCellConventions {
  QK_OBJECT(QKBaseCollectionViewCell)

 public:
  explicit QKBaseCollectionViewCell(const platform::CGRect& frame = {})
      : UICollectionViewCell(frame) {}

  using QKCellConventions::heightForCellWithObj;
  static platform::CGFloat heightForCellWithObj(const platform::ObjectPtr& /*object*/,
                                                platform::CGFloat /*itemWidth*/) {
    return 0;
  }

  void layoutSubviews() override {
    UICollectionViewCell::layoutSubviews();
    placeSubViews();
  }

 protected:
  virtual void placeSubViews() {}
};
