/*
 * Builds a page tile from a bordered page view with a number label near its foot, and turns taps
 * into a selection change plus a report to the delegate. The page view paints from a picture that
 * may come later than the first draw. Selection is shown by colours alone, and setting it from
 * code reports nothing, so a strip can mark tiles without hearing itself.
 */
#include "preview/ThumbView.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"
#include "preview/QKPDFThumbPageRenderView.h"

QK_CLASS(ThumbPDFPageView, platform::UIView);
QK_CLASS(ThumbView, platform::UIView);

namespace {

constexpr platform::CGFloat kNumberHeight = 15;

platform::UIColor grey() {
  return platform::UIColor::colorWithRed(218 / 255.0, 218 / 255.0, 218 / 255.0);
}
platform::UIColor blue() {
  return platform::UIColor::colorWithRed(46 / 255.0, 115 / 255.0, 253 / 255.0);
}

}  // namespace

ThumbPDFPageView::ThumbPDFPageView(std::shared_ptr<platform::CGPDFPage> page,
                                   const platform::CGRect& frame)
    : UIView(frame), page_(std::move(page)), picture_(nullptr) {}

void ThumbPDFPageView::drawRect(const platform::CGRect&) const {
  auto context = platform::UIGraphicsGetCurrentContext();
  if (!context) return;
  // Without a picture for this page and size nothing is painted, and the background shows.
  if (auto shown = picture_.picture(page_, bounds().size, false)) shown->drawInContext(*context, bounds());
}

ThumbView::ThumbView(int pageIndex,
                     std::shared_ptr<platform::CGPDFPage> page,
                     const platform::CGRect& frame)
    : UIView(frame), pageIndex_(pageIndex) {
  // The page gets the height less 15 for the number, and never less than 0: a tile of 38 by 62 has
  // a page of 38 by 47. The page is copied here because it is moved into setPage below, which also
  // needs the label that viewInit makes.
  pdfPageView_ = std::make_shared<ThumbPDFPageView>(
      page, platform::CGRect{0, 0, frame.width(),
                             std::max<platform::CGFloat>(0, frame.height() - kNumberHeight)});
  addSubview(pdfPageView_);
  viewInit();
  if (page) setPage(std::move(page));
}

void ThumbView::viewInit() {
  pdfPageView_->layer().setBorderWidth(1);
  pdfPageView_->layer().setBorderColor(grey());
  // The label is 100 wide whatever the tile's width, so it overhangs evenly: on a tile 38 wide it
  // starts at -31.
  pageIndexLabel_ = std::make_shared<platform::UILabel>(
      platform::CGRect{(bounds().width() - 100) / 2, bounds().height() - 17, 100, kNumberHeight});
  pageIndexLabel_->setBackgroundColor(platform::UIColor::clearColor());
  pageIndexLabel_->setTextColor(platform::UIColor::colorWithWhite(58 / 255.0));
  pageIndexLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  pageIndexLabel_->setFont(platform::UIFont::systemFontOfSize(8));
  pageIndexLabel_->setText(std::to_string(pageIndex_));
  addSubview(pageIndexLabel_);
  singleTap_ =
      std::make_shared<platform::UITapGestureRecognizer>([this](platform::UIGestureRecognizer& r) {
        if (r.state() == platform::UIGestureRecognizerState::Recognized) handleSingleTap();
      });
  addGestureRecognizer(singleTap_);
}

void ThumbView::setIsSelected(bool selected) {
  isSelected_ = selected;
  pdfPageView_->layer().setBorderWidth(1);
  pdfPageView_->layer().setBorderColor(selected ? blue() : grey());
  pageIndexLabel_->setTextColor(selected ? platform::UIColor::colorWithRed(0, 122 / 255.0, 1)
                                         : platform::UIColor::blackColor());
}

void ThumbView::setPage(std::shared_ptr<platform::CGPDFPage> page) {
  if (!page) return;
  page_ = page;
  // The white paper comes with the first page, so a tile without one keeps a bare page area.
  pdfPageView_->setPage(std::move(page));
  pageIndexLabel_->setText(std::to_string(pageIndex_));
  pdfPageView_->setBackgroundColor(platform::UIColor::whiteColor());
}

void ThumbView::handleSingleTap() {
  // The tile changes before the report, so the delegate finds the new state and may still overrule
  // it.
  setIsSelected(!isSelected_);
  if (thumbViewDelegate_) thumbViewDelegate_->selectThumbViewDelegate(pageIndex_);
}
