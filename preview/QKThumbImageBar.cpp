/*
 * Shows a PDF's pages as tiles in a horizontal collection view inside a toolbar, and serves as
 * that view's data source and delegate. The selection is kept in the document's pages, and making
 * and filling the tiles is left to the cell class. A tap ends in _handleSelectImageAtIndex, which
 * tells the delegate, while selectImageAtIndex scrolls to the tile and stays silent; both go
 * through markSelected. Setting a document changes nothing on screen until reloadData is called,
 * and by then a shared_ptr must own the bar.
 */
#include "preview/QKThumbImageBar.h"

#include "foundation/ui/QKImageHelper.h"
#include "platform/runtime/ClassBuilder.h"
#include "preview/QKPDFDocument.h"
#include "preview/QKPDFPage.h"
#include "preview/QKThumbImageCollectionViewCell.h"

QK_CLASS(QKThumbImageBar, platform::UIToolbar);

QKThumbImageBar::QKThumbImageBar(const platform::CGRect& frame) : UIToolbar(frame) {
  _prepare();
  _placeSubViews();
}

void QKThumbImageBar::_prepare() {
  auto white = qk_imageWithColor(platform::UIColor::whiteColor());
  setBackgroundImage(white);
  setBackgroundColor(platform::UIColor::whiteColor());
  // The same white as shadow: no line along the edge.
  setShadowImage(white);
  addSubview(collectionView());
}

void QKThumbImageBar::_placeSubViews() {
  collectionView()->setFrame(UIEdgeInsetsInsetRect(bounds(), contentInsets_));
}

void QKThumbImageBar::layoutSubviews() {
  UIToolbar::layoutSubviews();
  // Repeated on each layout pass, since the collection view's frame is worked out from the bar's
  // bounds and would otherwise keep the old size.
  _placeSubViews();
}

void QKThumbImageBar::setContentInsets(const platform::UIEdgeInsets& insets) {
  contentInsets_ = insets;
  _placeSubViews();
}

const std::shared_ptr<QKThumbImageBarLayout>& QKThumbImageBar::collectionViewLayout() {
  if (!collectionViewLayout_) {
    collectionViewLayout_ = std::make_shared<QKThumbImageBarLayout>();
    // With 38 for the tile and 10 between columns, tiles in a strip too long to fit start every 48
    // points after the first 10: tile 0 at 10, tile 1 at 58, tile 2 at 106.
    collectionViewLayout_->itemSize = {38, 62};
    collectionViewLayout_->minimumLineSpacing = 10;
    collectionViewLayout_->minimumInteritemSpacing = 0;
    collectionViewLayout_->sectionInset = {0, 10, 0, 10};
  }
  return collectionViewLayout_;
}

const std::shared_ptr<platform::UICollectionView>& QKThumbImageBar::collectionView() {
  if (!collectionView_) {
    collectionView_ =
        std::make_shared<platform::UICollectionView>(bounds(), collectionViewLayout());
    collectionView_->setBackgroundColor(platform::UIColor::whiteColor());
    collectionView_->setShowsHorizontalScrollIndicator(false);
    collectionView_->setShowsVerticalScrollIndicator(false);
    // Done as the view is made, because a cell can be dequeued only under an identifier that is
    // already registered.
    QKThumbImageCollectionViewCell::registerIn(*collectionView_);
  }
  return collectionView_;
}

void QKThumbImageBar::reloadData() {
  // The collection view holds its source weakly, and the strip is made
  // before it is shared.
  collectionView()->setDataSource(sharedAs<QKThumbImageBar>());
  collectionView()->setDelegate(sharedAs<QKThumbImageBar>());
  collectionView()->reloadData();
  // With no document, or no page at that index, markSelected answers false and the delegate hears
  // nothing.
  _handleSelectImageAtIndex(selectedIndex_);
}

bool QKThumbImageBar::markSelected(uint64_t index) {
  auto document = document_.lock();
  // The page is marked before the tiles are refreshed, because the tiles read their look back from
  // their pages.
  if (!document || !document->setPageSelectedAtIndex(index)) return false;
  // The tiles on show take the choice; a reload would lay every page of the
  // strip out again.
  QKThumbImageCollectionViewCell::showSelectionOfCellsIn(*collectionView());
  return true;
}

void QKThumbImageBar::_handleSelectImageAtIndex(uint64_t index) {
  if (!markSelected(index)) return;
  if (auto delegate = delegate_.lock())
    delegate->thumbImageBarDidSelectedImageAtIndex(*this, index);
}

void QKThumbImageBar::selectImageAtIndex(uint64_t index) {
  // An index without a page stops here, so a scroll is asked for only when the document has that
  // page.
  if (!markSelected(index)) return;
  collectionView()->scrollToItemAtIndexPath(
      platform::NSIndexPath::indexPathForItem(static_cast<long>(index), 0),
      platform::UICollectionViewScrollPosition::CenteredHorizontally, true);
}

void QKThumbImageBar::relayout() {
  collectionView()->setNeedsLayout();
  _placeSubViews();
}

long QKThumbImageBar::collectionViewNumberOfItemsInSection(platform::UICollectionView&, long) {
  return QKThumbImageCollectionViewCell::numberOfPages(document_.lock());
}

std::shared_ptr<platform::UICollectionViewCell>
QKThumbImageBar::collectionViewCellForItemAtIndexPath(platform::UICollectionView& view,
                                                      const platform::NSIndexPath& path) {
  return QKThumbImageCollectionViewCell::cellForPage(view, path, document_.lock());
}

void QKThumbImageBar::collectionViewDidSelectItemAtIndexPath(platform::UICollectionView& view,
                                                             const platform::NSIndexPath& path) {
  // The collection view's own selection is dropped at once; the blue look comes from the page's
  // mark instead.
  view.deselectItemAtIndexPath(path, true);
  _handleSelectImageAtIndex(static_cast<uint64_t>(path.item()));
}
