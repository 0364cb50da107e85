#include "preview/QKThumbImageCollectionViewCell.h"

#include "platform/runtime/ClassBuilder.h"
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
  PDFPage_ = page;
  thumbView()->reloadDataWithPDFPage(page);
  thumbView()->setSelected(page->isSelected());
}
