/*
 * Provides the page tile that the PDF strip and grid share, together with the static helpers that
 * register, count, fill and refresh such tiles. cellForPage dequeues a cell and passes the page to
 * updateCellWithObj, which hands it on to the thumb view. registerIn has to run on a collection
 * view before cellForPage does.
 */
#include "preview/QKThumbImageCollectionViewCell.h"

#include "platform/runtime/ClassBuilder.h"
#include "preview/QKPDFDocument.h"
#include "preview/QKPDFPage.h"

QK_CLASS(QKThumbImageCollectionViewCell, QKBaseCollectionViewCell);

QKThumbImageCollectionViewCell::QKThumbImageCollectionViewCell() {
  contentView()->addSubview(thumbView());
}

const std::shared_ptr<QKThumbImageView>& QKThumbImageCollectionViewCell::thumbView() {
  if (!thumbView_) thumbView_ = std::make_shared<QKThumbImageView>(platform::CGRect{});
  return thumbView_;
}

void QKThumbImageCollectionViewCell::placeSubViews() {
  thumbView()->setFrame(contentView()->bounds());
}

void QKThumbImageCollectionViewCell::updateCellWithObj(const platform::ObjectPtr& object) {
  auto page = std::dynamic_pointer_cast<QKPDFPage>(object);
  if (!page) return;
  // Held weakly, so a cell waiting for reuse does not keep a page alive.
  PDFPage_ = page;
  thumbView()->reloadDataWithPDFPage(page);
  // Set on each fill, for selected and unselected pages alike, so a reused cell does not carry
  // over the look of its former page.
  thumbView()->setSelected(page->isSelected());
}

void QKThumbImageCollectionViewCell::registerIn(platform::UICollectionView& view) {
  view.registerClass([] { return std::make_shared<QKThumbImageCollectionViewCell>(); },
                     reuseIdentifier());
}

long QKThumbImageCollectionViewCell::numberOfPages(const std::shared_ptr<QKPDFDocument>& document) {
  return document ? static_cast<long>(document->pageCount) : 0;
}

std::shared_ptr<platform::UICollectionViewCell> QKThumbImageCollectionViewCell::cellForPage(
    platform::UICollectionView& view,
    const platform::NSIndexPath& path,
    const std::shared_ptr<QKPDFDocument>& document) {
  auto cell = std::dynamic_pointer_cast<QKThumbImageCollectionViewCell>(
      view.dequeueReusableCellWithReuseIdentifier(reuseIdentifier(), path));
  if (cell && document)
    cell->updateCellWithObj(document->pageAtIndex(static_cast<uint64_t>(path.item())));
  return cell;
}

void QKThumbImageCollectionViewCell::showSelectionOfCellsIn(platform::UICollectionView& view) {
  for (const auto& shown : view.visibleCells()) {
    auto cell = std::dynamic_pointer_cast<QKThumbImageCollectionViewCell>(shown);
    auto page = cell ? cell->PDFPage() : nullptr;
    // Cells out of sight need no refresh here, as cellForPage reads the page's mark when it fills
    // them.
    if (page) cell->thumbView()->setSelected(page->isSelected());
  }
}
