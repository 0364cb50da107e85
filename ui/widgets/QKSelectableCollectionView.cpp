#include "ui/widgets/QKSelectableCollectionView.h"

#include "platform/runtime/AssociatedObjects.h"
#include "platform/runtime/ClassBuilder.h"

using namespace platform;

QK_CLASS(QKSelectableCollectionViewCell, QKBaseCollectionViewCell);
QK_CLASS(QKSelectableCollectionView, UICollectionView);

namespace {

const char kGridCheckedKey = 0;
constexpr double kCheckSide = 22;
constexpr double kCheckMargin = 8;
constexpr double kFadeDuration = 0.25;

UIColor gridRgb(double r, double g, double b, double a = 1) {
  return UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, a);
}

}  // namespace

bool isLsc_checked(const Object& object) {
  return getAssociatedObject(object, &kGridCheckedKey).as<bool>();
}

void setLsc_checked(const Object& object, bool checked) {
  setAssociatedObject(object, &kGridCheckedKey, Value(checked), AssociationPolicy::Strong);
}

// Cell ---------------------------------------------------------------------------------------

QKSelectableCollectionViewCell::QKSelectableCollectionViewCell(const CGRect& frame)
    : QKBaseCollectionViewCell(frame) {
  contentView()->addSubview(customContentView());
  contentView()->addSubview(selectedMaskView());
  contentView()->addSubview(checkBoxButton());
  placeSubViews();
}

const std::shared_ptr<CheckToggle>& QKSelectableCollectionViewCell::checkBoxButton() {
  if (!checkBoxButton_) {
    auto box = std::make_shared<CheckToggle>(CGRect{0, 0, kCheckSide, kCheckSide});
    box->setUserInteractionEnabled(false);
    box->setOnAnimationType(CheckToggleAnimation::Bounce);
    box->setOffAnimationType(CheckToggleAnimation::Bounce);
    box->setOnTintColor(gridRgb(44, 125, 241));
    box->setOnFillColor(gridRgb(44, 125, 241));
    box->setOffFillColor(UIColor::colorWithWhite(0, 0.3));
    box->setTintColor(gridRgb(166, 170, 178));
    box->setLineWidth(1.0);
    box->setOnCheckColor(UIColor::whiteColor());
    box->setHidden(true);
    checkBoxButton_ = box;
  }
  if (!checkBoxButton_->delegate()) {
    if (auto self =
            std::dynamic_pointer_cast<QKSelectableCollectionViewCell>(weak_from_this().lock()))
      checkBoxButton_->setDelegate(self);
  }
  return checkBoxButton_;
}

const std::shared_ptr<UIView>& QKSelectableCollectionViewCell::selectedMaskView() {
  if (!selectedMaskView_) {
    selectedMaskView_ = std::make_shared<UIView>();
    selectedMaskView_->setBackgroundColor(UIColor::colorWithWhite(0, 0.25));
    selectedMaskView_->setHidden(true);
  }
  return selectedMaskView_;
}

const std::shared_ptr<UIView>& QKSelectableCollectionViewCell::customContentView() {
  if (!customContentView_) customContentView_ = std::make_shared<UIView>();
  return customContentView_;
}

void QKSelectableCollectionViewCell::placeSubViews() {
  QKBaseCollectionViewCell::placeSubViews();
  CGRect b = contentView()->bounds();
  customContentView()->setFrame(b);
  selectedMaskView()->setFrame(b);
  checkBoxButton()->setFrame({b.width() - kCheckMargin - kCheckSide,
                              b.height() - kCheckMargin - kCheckSide, kCheckSide, kCheckSide});
}

void QKSelectableCollectionViewCell::setSelecting(bool selecting, bool animated) {
  if (selecting == selecting_) return;
  selecting_ = selecting;
  auto mask = selectedMaskView();
  auto box = checkBoxButton();
  double duration = animated ? kFadeDuration : 0;
  if (selecting) {
    mask->setAlpha(0);
    box->setAlpha(0);
    mask->setHidden(false);
    box->setHidden(false);
    UIView::animateWithDuration(
        duration, 0, 0,
        [&] {
          mask->setAlpha(1);
          box->setAlpha(1);
        },
        [mask, box](bool) {
          mask->setAlpha(1);
          box->setAlpha(1);
        });
    return;
  }
  UIView::animateWithDuration(
      duration, 0, 0,
      [&] {
        mask->setAlpha(0);
        box->setAlpha(0);
      },
      [weak = std::weak_ptr<Object>(weak_from_this()), mask, box](bool) {
        // Entering again meanwhile keeps them on show.
        auto self = std::dynamic_pointer_cast<QKSelectableCollectionViewCell>(weak.lock());
        if (self && self->isSelecting()) return;
        mask->setHidden(true);
        box->setHidden(true);
      });
}

void QKSelectableCollectionViewCell::setChecked(bool checked, bool animated) {
  if (checked == checked_ && checkBoxButton()->on() == checked) return;
  checked_ = checked;
  checkBoxButton()->setOn(checked, animated);
}

// Grid ---------------------------------------------------------------------------------------

QKSelectableCollectionView::QKSelectableCollectionView(
    const CGRect& frame,
    std::shared_ptr<UICollectionViewFlowLayout> layout)
    : UICollectionView(frame, std::move(layout)) {
  setBackgroundColor(UIColor::whiteColor());
}

void QKSelectableCollectionView::adoptAsPlatformSource() {
  if (dataSource() == this) return;
  auto self = std::static_pointer_cast<QKSelectableCollectionView>(shared_from_this());
  UICollectionView::setDataSource(self);
  UICollectionView::setDelegate(self);
}

void QKSelectableCollectionView::setQk_dataSource(
    const std::shared_ptr<QKSelectableCollectionViewDataSource>& source) {
  dataSource_ = source;
  adoptAsPlatformSource();
}

void QKSelectableCollectionView::setQk_delegate(
    const std::shared_ptr<QKSelectableCollectionViewDelegate>& delegate) {
  delegate_ = delegate;
  adoptAsPlatformSource();
}

void QKSelectableCollectionView::rebuildDatas() {
  auto* source = qk_dataSource();
  long sections = source ? source->numberOfSectionsInCollectionView(*this).value_or(1) : 1;
  rows_.rebuild(sections, static_cast<unsigned long>(selectedState_), [this](long section) {
    auto* source = qk_dataSource();
    return source ? source->collectionViewDatasInSection(*this, section) : std::nullopt;
  });
}

void QKSelectableCollectionView::reloadData() {
  adoptAsPlatformSource();
  rebuildDatas();
  UICollectionView::reloadData();
}

std::vector<ObjectPtr> QKSelectableCollectionView::allDatas() const { return rows_.all(); }

std::vector<ObjectPtr> QKSelectableCollectionView::selectedDatas() const {
  return rows_.checked();
}

void QKSelectableCollectionView::setSelectedState(long state) {
  if (state == selectedState_) return;
  selectedState_ = state;
  if (auto* delegate = qk_delegate()) delegate->collectionViewDidSelectedStateChanged(*this, state);
}

void QKSelectableCollectionView::setSelecting(bool selecting) {
  if (selecting == selecting_) return;
  auto keep = weak_from_this().lock();
  selecting_ = selecting;
  if (selecting)
    setVisableCellsSelecting(true, true);
  else
    deSelectAllCells();
  if (auto* delegate = qk_delegate()) delegate->collectionViewDidSelectingChanged(*this, selecting);
}

void QKSelectableCollectionView::selectAllCells() {
  auto keep = weak_from_this().lock();
  rows_.checkAll(true);
  // An empty grid has nothing selected: it never reports "all".
  setSelectedState(rows_.total() == 0 ? 2 : 1);
  rebuildDatas();
  setVisableCellsSelecting(selecting_, true);
  setVisableCellsChecked(true, true);
}

void QKSelectableCollectionView::deSelectAllCells() {
  auto keep = weak_from_this().lock();
  rows_.checkAll(false);
  setSelectedState(2);
  rebuildDatas();
  // Unchecked first, then the mode, so the marks empty before they fade.
  setVisableCellsChecked(false, true);
  setVisableCellsSelecting(selecting_, true);
}

void QKSelectableCollectionView::refreshSelectState() {
  setSelectedState(static_cast<long>(rows_.stateAfterTap()));
}

void QKSelectableCollectionView::setVisableCellsSelecting(bool selecting, bool animated) {
  for (const auto& cell : visibleCells())
    if (auto* item = dynamic_cast<QKSelectableCollectionViewCell*>(cell.get()))
      item->setSelecting(selecting, animated);
}

void QKSelectableCollectionView::setVisableCellsChecked(bool checked, bool animated) {
  for (const auto& cell : visibleCells())
    if (auto* item = dynamic_cast<QKSelectableCollectionViewCell*>(cell.get()))
      item->setChecked(checked, animated);
}

long QKSelectableCollectionView::numberOfSectionsInCollectionView(UICollectionView&) {
  auto* source = qk_dataSource();
  return source ? source->numberOfSectionsInCollectionView(*this).value_or(1) : 1;
}

long QKSelectableCollectionView::collectionViewNumberOfItemsInSection(UICollectionView&,
                                                                      long section) {
  return rows_.rowCount(section);
}

std::shared_ptr<UICollectionViewCell> QKSelectableCollectionView::collectionViewCellForItemAtIndexPath(
    UICollectionView&,
    const NSIndexPath& path) {
  auto* source = qk_dataSource();
  auto cell = source ? source->collectionViewCellForItemAtIndexPath(*this, path) : nullptr;
  if (!cell) return nullptr;
  cell->setSelecting(selecting_, false);
  cell->setChecked(rows_.isChecked(rows_.at(path)), false);
  return cell;
}

void QKSelectableCollectionView::collectionViewDidSelectItemAtIndexPath(UICollectionView&,
                                                                        const NSIndexPath& path) {
  auto keep = weak_from_this().lock();
  deselectItemAtIndexPath(path, true);
  auto cell = std::dynamic_pointer_cast<QKSelectableCollectionViewCell>(cellForItemAtIndexPath(path));
  auto data = rows_.at(path);
  if (selecting_) {
    bool checked = !rows_.isChecked(data);
    rows_.setChecked(data, checked);
    if (cell) cell->setChecked(checked, true);
    refreshSelectState();
    if (auto* delegate = qk_delegate())
      delegate->collectionViewDidSelectChangedForCell(*this, cell ? cell->isChecked() : checked,
                                                      cell.get(), path);
    return;
  }
  if (auto* delegate = qk_delegate()) delegate->collectionViewDidSelectedCell(*this, cell.get(), path);
}

void QKSelectableCollectionView::collectionViewWillDisplayCell(UICollectionView&,
                                                               UICollectionViewCell& cell,
                                                               const NSIndexPath& path) {
  if (auto* delegate = qk_delegate()) delegate->collectionViewWillDisplayCell(*this, cell, path);
}

void QKSelectableCollectionView::collectionViewDidEndDisplayingCell(UICollectionView&,
                                                                    UICollectionViewCell& cell,
                                                                    const NSIndexPath& path) {
  if (auto* delegate = qk_delegate())
    delegate->collectionViewDidEndDisplayingCell(*this, cell, path);
}

std::optional<CGSize> QKSelectableCollectionView::collectionViewLayoutSizeForItemAtIndexPath(
    UICollectionView&,
    const NSIndexPath& path) {
  auto* delegate = qk_delegate();
  auto size =
      delegate ? delegate->collectionViewLayoutSizeForItemAtIndexPath(*this, path) : std::nullopt;
  if (size) return size;
  const auto& layout = collectionViewLayout();
  return layout ? layout->itemSize : CGSize{};
}

void QKSelectableCollectionView::scrollViewDidScroll(UIScrollView&) {
  if (auto* delegate = qk_delegate()) delegate->scrollViewDidScroll(*this);
}

void QKSelectableCollectionView::scrollViewWillBeginDragging(UIScrollView&) {
  if (auto* delegate = qk_delegate()) delegate->scrollViewWillBeginDragging(*this);
}

void QKSelectableCollectionView::scrollViewDidEndDragging(UIScrollView&, bool willDecelerate) {
  qk_selectableListDidEndDragging(*this, [this] { return qk_delegate(); }, willDecelerate);
}

void QKSelectableCollectionView::scrollViewDidEndDecelerating(UIScrollView&) {
  qk_selectableListDidEndDecelerating(*this, [this] { return qk_delegate(); });
}

void QKSelectableCollectionView::scrollViewDidEndScrollingAnimation(UIScrollView&) {
  if (auto* delegate = qk_delegate()) delegate->scrollViewDidEndScrollingAnimation(*this);
}
