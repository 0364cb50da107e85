/*
 * Draws one page as a tile, with the rendered page above and its label below.
 * reloadDataWithPDFPage ties the tile to a page and watches that page's facts; when they come, the
 * watch calls it again so that the label is read anew. The page is held weakly, while both
 * subviews are made once and reused for each page.
 */
#include "preview/QKThumbImageView.h"

#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"
#include "preview/QKPDFPage.h"

QK_CLASS(QKThumbImageView, platform::UIView);

namespace {

constexpr platform::CGFloat kLabelHeight = 15;

platform::UIColor unselectedColour() {
  return platform::UIColor::colorWithRed(218 / 255.0, 218 / 255.0, 218 / 255.0, 1);
}
platform::UIColor selectedColour() {
  return platform::UIColor::colorWithRed(46 / 255.0, 115 / 255.0, 253 / 255.0, 1);
}

}  // namespace

QKThumbImageView::QKThumbImageView(const platform::CGRect& frame) : UIView(frame) {
  _prepare();
  _placeSubViews();
}

void QKThumbImageView::_prepare() {
  pageRenderView_ = std::make_shared<QKPDFThumbPageRenderView>();
  pageRenderView_->layer().setBorderWidth(1);
  pageNumberLabel_ = std::make_shared<platform::UILabel>();
  pageNumberLabel_->setBackgroundColor(platform::UIColor::clearColor());
  pageNumberLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  pageNumberLabel_->setFont(platform::UIFont::systemFontOfSize(8));
  addSubview(pageRenderView_);
  addSubview(pageNumberLabel_);
  // Gives the border and the label their first colour, so it must come after both views are made.
  setSelected(false);
}

void QKThumbImageView::_placeSubViews() {
  const auto size = bounds().size;
  pageNumberLabel_->setFrame({0, size.height - kLabelHeight, size.width, kLabelHeight});
  // The cell makes this view with an empty frame, where 0 - 15 would give a height of -15, so the
  // height stops at 0. At 38 by 62 the page gets 47 and the label the lower 15.
  pageRenderView_->setFrame(
      {0, 0, size.width, std::max<platform::CGFloat>(0, size.height - kLabelHeight)});
}

void QKThumbImageView::setSelected(bool selected) {
  selected_ = selected;
  const auto colour = selected ? selectedColour() : unselectedColour();
  pageRenderView_->layer().setBorderColor(colour);
  pageNumberLabel_->setTextColor(colour);
}

void QKThumbImageView::reloadDataWithPDFPage(const std::shared_ptr<QKPDFPage>& page) {
  // Stored before the watch starts, because the watch's callback reads the page back through
  // PDFPage().
  PDFPage_ = page;
  factsWatch_.watch(page);
  pageRenderView_->reloadDataWithPDFPage(page);
  pageNumberLabel_->setText(page ? page->label() : std::string());
}
