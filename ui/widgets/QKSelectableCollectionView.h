#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/CheckToggle.h"
#include "platform/ui/UICollectionView.h"
#include "ui/screens/QKBaseCollectionViewController.h"
#include "ui/widgets/QKSelectableRows.h"

class QKSelectableCollectionView;

// The grid's own checked flag on each data object, independent of a
// selectable table's; false when never set.
bool isLsc_checked(const platform::Object& object);
void setLsc_checked(const platform::Object& object, bool checked);

// A grid cell with a dark mask and a check mark in its lower right corner
// that fade in while the grid is in selection mode; a checked cell differs
// only by its filled mark. Subclasses put their views into
// customContentView. Main thread only.
class QKSelectableCollectionViewCell : public QKBaseCollectionViewCell,
                                       public platform::CheckToggleDelegate {
  QK_OBJECT(QKSelectableCollectionViewCell)

 public:
  explicit QKSelectableCollectionViewCell(const platform::CGRect& frame = {});

  bool isSelecting() const { return selecting_; }
  void setSelecting(bool selecting) { setSelecting(selecting, false); }
  void setSelecting(bool selecting, bool animated);
  bool isChecked() const { return checked_; }
  void setChecked(bool checked) { setChecked(checked, false); }
  void setChecked(bool checked, bool animated);

  const std::shared_ptr<platform::CheckToggle>& checkBoxButton();
  const std::shared_ptr<platform::UIView>& selectedMaskView();
  const std::shared_ptr<platform::UIView>& customContentView();

 protected:
  void placeSubViews() override;

 private:
  bool selecting_ = false;
  bool checked_ = false;
  std::shared_ptr<platform::CheckToggle> checkBoxButton_;
  std::shared_ptr<platform::UIView> selectedMaskView_;
  std::shared_ptr<platform::UIView> customContentView_;
};

// What a data source does not answer takes the grid's default.
class QKSelectableCollectionViewDataSource {
 public:
  virtual ~QKSelectableCollectionViewDataSource() = default;
  virtual std::optional<std::vector<platform::ObjectPtr>> collectionViewDatasInSection(
      QKSelectableCollectionView&,
      long) {
    return std::nullopt;
  }
  virtual std::shared_ptr<QKSelectableCollectionViewCell> collectionViewCellForItemAtIndexPath(
      QKSelectableCollectionView&,
      const platform::NSIndexPath&) {
    return nullptr;
  }
  virtual std::optional<long> numberOfSectionsInCollectionView(QKSelectableCollectionView&) {
    return std::nullopt;
  }
};

// Every member optional; the view argument is always the grid.
class QKSelectableCollectionViewDelegate {
 public:
  virtual ~QKSelectableCollectionViewDelegate() = default;
  virtual void collectionViewWillDisplayCell(QKSelectableCollectionView&,
                                             platform::UICollectionViewCell&,
                                             const platform::NSIndexPath&) {}
  virtual void collectionViewDidEndDisplayingCell(QKSelectableCollectionView&,
                                                  platform::UICollectionViewCell&,
                                                  const platform::NSIndexPath&) {}
  // None: the flow layout's itemSize.
  virtual std::optional<platform::CGSize> collectionViewLayoutSizeForItemAtIndexPath(
      QKSelectableCollectionView&,
      const platform::NSIndexPath&) {
    return std::nullopt;
  }
  virtual void collectionViewDidSelectedStateChanged(QKSelectableCollectionView&, long) {}
  virtual void collectionViewDidSelectingChanged(QKSelectableCollectionView&, bool) {}
  virtual void collectionViewDidSelectChangedForCell(
      QKSelectableCollectionView&,
      bool /*checked*/,
      QKSelectableCollectionViewCell*,
      const std::optional<platform::NSIndexPath>&) {}
  virtual void collectionViewDidSelectedCell(QKSelectableCollectionView&,
                                             QKSelectableCollectionViewCell*,
                                             const platform::NSIndexPath&) {}
  virtual void scrollViewWillBeginDragging(QKSelectableCollectionView&) {}
  virtual void scrollViewDidEndDragging(QKSelectableCollectionView&, bool) {}
  virtual void scrollViewDidEndDecelerating(QKSelectableCollectionView&) {}
  virtual void scrollViewDidEndScrollingAnimation(QKSelectableCollectionView&) {}
  virtual void scrollViewDidScroll(QKSelectableCollectionView&) {}
  virtual void didEndScrollingAtTableView(QKSelectableCollectionView&) {}
};

// The grid twin of QKSelectableTableView: items are the data objects of
// each section, checked through their own lsc_checked flag, with the same
// selection mode, select all, deselect all and aggregate state. It has no
// swipes. Its own platform data source and delegate. Main thread only.
class QKSelectableCollectionView : public platform::UICollectionView,
                                   public platform::UICollectionViewDataSource,
                                   public platform::UICollectionViewDelegate {
  QK_OBJECT(QKSelectableCollectionView)

 public:
  QKSelectableCollectionView(const platform::CGRect& frame,
                             std::shared_ptr<platform::UICollectionViewFlowLayout> layout);

  QKSelectableCollectionViewDataSource* qk_dataSource() const { return dataSource_.lock().get(); }
  // Both held weakly.
  void setQk_dataSource(const std::shared_ptr<QKSelectableCollectionViewDataSource>& source);
  QKSelectableCollectionViewDelegate* qk_delegate() const { return delegate_.lock().get(); }
  void setQk_delegate(const std::shared_ptr<QKSelectableCollectionViewDelegate>& delegate);

  // Read by nothing here: the grid has no swipes.
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool selectable) { selectable_ = selectable; }
  bool isSelecting() const { return selecting_; }
  void setSelecting(bool selecting);
  long selectedState() const { return selectedState_; }
  void setSelectedState(long state);
  const std::map<std::string, std::vector<platform::ObjectPtr>>& datas() const {
    return rows_.datas();
  }

  void reloadData();
  void selectAllCells();
  void deSelectAllCells();
  std::vector<platform::ObjectPtr> allDatas() const;
  std::vector<platform::ObjectPtr> selectedDatas() const;

  long numberOfSectionsInCollectionView(platform::UICollectionView&) override;
  long collectionViewNumberOfItemsInSection(platform::UICollectionView&, long section) override;
  std::shared_ptr<platform::UICollectionViewCell> collectionViewCellForItemAtIndexPath(
      platform::UICollectionView&,
      const platform::NSIndexPath& path) override;
  void collectionViewDidSelectItemAtIndexPath(platform::UICollectionView&,
                                              const platform::NSIndexPath& path) override;
  void collectionViewWillDisplayCell(platform::UICollectionView&,
                                     platform::UICollectionViewCell& cell,
                                     const platform::NSIndexPath& path) override;
  void collectionViewDidEndDisplayingCell(platform::UICollectionView&,
                                          platform::UICollectionViewCell& cell,
                                          const platform::NSIndexPath& path) override;
  std::optional<platform::CGSize> collectionViewLayoutSizeForItemAtIndexPath(
      platform::UICollectionView&,
      const platform::NSIndexPath& path) override;
  void scrollViewDidScroll(platform::UIScrollView&) override;
  void scrollViewWillBeginDragging(platform::UIScrollView&) override;
  void scrollViewDidEndDragging(platform::UIScrollView&, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(platform::UIScrollView&) override;
  void scrollViewDidEndScrollingAnimation(platform::UIScrollView&) override;

 private:
  void rebuildDatas();
  void refreshSelectState();
  void setVisableCellsSelecting(bool selecting, bool animated);
  void setVisableCellsChecked(bool checked, bool animated);
  void adoptAsPlatformSource();

  std::weak_ptr<QKSelectableCollectionViewDataSource> dataSource_;
  std::weak_ptr<QKSelectableCollectionViewDelegate> delegate_;
  bool selectable_ = false;
  bool selecting_ = false;
  long selectedState_ = 0;
  QKSelectableRows rows_{isLsc_checked, setLsc_checked};
};
