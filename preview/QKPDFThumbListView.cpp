/*
 * Shows a document's pages as a scrolling grid and passes a tap on a tile to a delegate. The
 * collection view and its layout are built at first use and then kept; the cells, the page count
 * and the selection marks come from QKThumbImageCollectionViewCell. Document and delegate are held
 * weakly, so their owners must keep them alive. A caller sets the document and then calls
 * reloadData, which makes this view the grid's data source and delegate.
 */
#include "preview/QKPDFThumbListView.h"

#include "platform/runtime/ClassBuilder.h"
#include "preview/QKPDFDocument.h"
#include "preview/QKThumbImageCollectionViewCell.h"

QK_CLASS(QKPDFThumbListView, platform::UIView);

QKPDFThumbListView::QKPDFThumbListView(const platform::CGRect& frame) : UIView(frame) {
  addSubview(collectionView());
  collectionView()->setFrame(bounds());
}

const std::shared_ptr<platform::UICollectionViewFlowLayout>&
QKPDFThumbListView::collectionViewLayout() {
  if (!collectionViewLayout_) {
    collectionViewLayout_ = std::make_shared<platform::UICollectionViewFlowLayout>();
    collectionViewLayout_->itemSize = {160, 213};
    collectionViewLayout_->minimumLineSpacing = 10;
    collectionViewLayout_->minimumInteritemSpacing = 10;
    collectionViewLayout_->sectionInset = {10, 10, 10, 10};
  }
  return collectionViewLayout_;
}

const std::shared_ptr<platform::UICollectionView>& QKPDFThumbListView::collectionView() {
  if (!collectionView_) {
    collectionView_ =
        std::make_shared<platform::UICollectionView>(bounds(), collectionViewLayout());
    collectionView_->setBackgroundColor(platform::UIColor::whiteColor());
    collectionView_->setShowsHorizontalScrollIndicator(false);
    QKThumbImageCollectionViewCell::registerIn(*collectionView_);
  }
  return collectionView_;
}

void QKPDFThumbListView::reloadData() {
  // Joined here and not in the constructor, where no shared pointer owns this view yet.
  collectionView()->setDataSource(sharedAs<QKPDFThumbListView>());
  collectionView()->setDelegate(sharedAs<QKPDFThumbListView>());
  collectionView()->reloadData();
}

void QKPDFThumbListView::showSelection() {
  QKThumbImageCollectionViewCell::showSelectionOfCellsIn(*collectionView());
}

long QKPDFThumbListView::collectionViewNumberOfItemsInSection(platform::UICollectionView&, long) {
  return QKThumbImageCollectionViewCell::numberOfPages(document_.lock());
}

std::shared_ptr<platform::UICollectionViewCell>
QKPDFThumbListView::collectionViewCellForItemAtIndexPath(platform::UICollectionView& view,
                                                         const platform::NSIndexPath& path) {
  return QKThumbImageCollectionViewCell::cellForPage(view, path, document_.lock());
}

void QKPDFThumbListView::collectionViewDidSelectItemAtIndexPath(platform::UICollectionView& view,
                                                                const platform::NSIndexPath& path) {
  view.deselectItemAtIndexPath(path, true);
  // The item index goes out unchanged, counted from 0: a tap on the third tile reports 2, not page
  // number 3.
  if (auto delegate = delegate_.lock())
    delegate->thumbListViewDidSelectItemAtIndex(*this, static_cast<uint64_t>(path.item()));
}
