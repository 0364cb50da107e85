/*
 * Builds a section header with one title label on a coloured band. Both constructors run prepare
 * and then placeSubViews, while layoutSubviews repeats only the placing, so the colours and the
 * subview are set once and the label's frame follows the size.
 */
#include "files/picker/QKCreateItemSectionHeaderView.h"

#include <algorithm>
#include <utility>

#include "foundation/ui/QKColorHelper.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKCreateItemSectionHeaderView, platform::UITableViewHeaderFooterView);

namespace {

constexpr platform::CGFloat kTitleSideInset = 16;

}  // namespace

QKCreateItemSectionHeaderView::QKCreateItemSectionHeaderView(std::string reuseIdentifier)
    : platform::UITableViewHeaderFooterView(std::move(reuseIdentifier)) {
  prepare();
  placeSubViews();
}

QKCreateItemSectionHeaderView::QKCreateItemSectionHeaderView(const platform::CGRect& frame)
    : platform::UITableViewHeaderFooterView() {
  // Set before placeSubViews, which works from the current size.
  setFrame(frame);
  prepare();
  placeSubViews();
}

std::string QKCreateItemSectionHeaderView::reuseIdentifier() {
  return std::string(kClassName) + "ReuseIdentifier";
}

const std::shared_ptr<platform::UILabel>& QKCreateItemSectionHeaderView::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = std::make_shared<platform::UILabel>();
    titleLabel_->setFont(platform::UIFont::systemFontOfSize(14));
    titleLabel_->setTextColor(qk_colorWithRGB(0x637282));
  }
  return titleLabel_;
}

void QKCreateItemSectionHeaderView::prepare() {
  const platform::UIColor band = qk_colorWithRGB(0xF8F8F8);
  setBackgroundColor(band);
  // The content view lies over the header's own background, so both get the colour.
  contentView()->setBackgroundColor(band);
  contentView()->addSubview(titleLabel());
}

void QKCreateItemSectionHeaderView::layoutSubviews() {
  // The base goes first, so the content view has its new bounds before the label is measured from
  // them.
  platform::UITableViewHeaderFooterView::layoutSubviews();
  placeSubViews();
}

void QKCreateItemSectionHeaderView::placeSubViews() {
  const platform::CGRect bounds = contentView()->bounds();
  // A content width of 320 gives a label 288 wide; anything under 32 gives 0 rather than a
  // negative width.
  titleLabel()->setFrame({kTitleSideInset, 0, std::max<platform::CGFloat>(0, bounds.width() - 2 * kTitleSideInset),
                          bounds.height()});
}
