/*
 * Shows a section title, with or without a subtitle, as one block centred vertically in the
 * header. The setters store the text, update the label and lay out at once, and layoutSubviews
 * picks the one-line or two-line arrangement from the stored subtitle.
 */
#include "links/settings/QKDeliverySettingGroupSectionView.h"

#include <algorithm>

#include "foundation/values/QKStringHelper.h"
#include "links/settings/QKDeliverySettingColors.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKDeliverySettingGroupSectionView, platform::UITableViewHeaderFooterView);

std::string QKDeliverySettingGroupSectionView::reuseIdentifier() {
  return std::string(kClassName) + "_reuseIdentifier";
}

QKDeliverySettingGroupSectionView::QKDeliverySettingGroupSectionView(std::string reuseIdentifier)
    : platform::UITableViewHeaderFooterView(std::move(reuseIdentifier)) {
  setBackgroundColor(qk_deliverySettingRGB(248, 248, 248));
  contentView()->setBackgroundColor(qk_deliverySettingRGB(248, 248, 248));
  titleLabel_->setTextColor(qk_deliverySettingRGB(146, 156, 169));
  titleLabel_->setFont(platform::UIFont::systemFontOfSize(14));
  titleLabel_->setTextAlignment(platform::NSTextAlignment::kLeft);
  subtitleLabel_->setTextColor(qk_deliverySettingRGB(146, 156, 169));
  subtitleLabel_->setFont(platform::UIFont::boldSystemFontOfSize(12));
  subtitleLabel_->setTextAlignment(platform::NSTextAlignment::kLeft);
  contentView()->addSubview(centerView_);
  centerView_->addSubview(titleLabel_);
  centerView_->addSubview(subtitleLabel_);
}

void QKDeliverySettingGroupSectionView::setTitle(std::string title) {
  title_ = std::move(title);
  titleLabel_->setText(title_);
  // The text decides the height of the centred block, so new text needs new frames; they are in
  // place when the setter returns.
  setNeedsLayout();
  layoutIfNeeded();
}

void QKDeliverySettingGroupSectionView::setSubTitle(std::string subTitle) {
  subTitle_ = std::move(subTitle);
  subtitleLabel_->setText(subTitle_);
  setNeedsLayout();
  layoutIfNeeded();
}

void QKDeliverySettingGroupSectionView::prepareForReuse() {
  platform::UITableViewHeaderFooterView::prepareForReuse();
  title_.clear();
  // Layout looks at this string and not at the label, so both are emptied; otherwise a reused
  // header would still make room for the old subtitle.
  subTitle_.clear();
  titleLabel_->setText("");
  subtitleLabel_->setText("");
}

void QKDeliverySettingGroupSectionView::layoutSubviews() {
  platform::UITableViewHeaderFooterView::layoutSubviews();
  const platform::CGRect b = bounds();
  // Leaves 16 on both sides and never goes below zero in a narrow header.
  const platform::CGFloat width = std::max<platform::CGFloat>(b.width() - 32, 0);
  const platform::CGFloat titleHeight = titleLabel_->sizeThatFits({width, b.height()}).height;
  const bool hasSubtitle = !qk_isEmptyWithString(subTitle_);
  subtitleLabel_->setHidden(!hasSubtitle);
  // Title alone: with a height of 40 and a title of 17 it starts at 20 - 8.5 = 11.5. The hidden
  // subtitle keeps its old frame.
  if (!hasSubtitle) {
    centerView_->setFrame({16, b.midY() - titleHeight / 2, width, titleHeight});
    titleLabel_->setFrame(centerView_->bounds());
    return;
  }
  const platform::CGFloat subHeight = subtitleLabel_->sizeThatFits({width, b.height()}).height;
  // Title 17, gap 5 and subtitle 15 make 37, so in a header of 60 the block starts at 30 - 18.5 =
  // 11.5.
  const platform::CGFloat height = titleHeight + 5 + subHeight;
  centerView_->setFrame({16, b.midY() - height / 2, width, height});
  titleLabel_->setFrame({0, 0, width, titleHeight});
  subtitleLabel_->setFrame({0, titleHeight + 5, width, subHeight});
}
