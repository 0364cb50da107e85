#include "ui/widgets/QKDetailMulitTableViewCell.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/ui/QKViewHelper.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKDetailMulitTableViewCell, QKBaseTableViewCell);

namespace {

constexpr platform::CGFloat kMulitInset = 16;
constexpr platform::CGFloat kMulitTitleHeight = 18;
constexpr platform::CGFloat kMulitGap = 5;

platform::UIColor mulitRGB(int r, int g, int b) {
  return platform::UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0);
}

}  // namespace

QKDetailMulitTableViewCell::QKDetailMulitTableViewCell(platform::UITableViewCellStyle style,
                                                       std::string reuseIdentifier)
    : QKBaseTableViewCell(style, std::move(reuseIdentifier)) {
  setBackgroundColor(std::nullopt);
  setSelectedBackgroundView(viewWithColor(mulitRGB(248, 248, 248)));
  iconView_->setContentMode(platform::UIViewContentMode::ScaleAspectFit);
  titleLabel_->setTextColor(mulitRGB(99, 114, 130));
  titleLabel_->setFont(platform::UIFont::systemFontOfSize(14));
  titleLabel_->setNumberOfLines(1);
  titleLabel_->setTextAlignment(platform::NSTextAlignment::kLeft);
  contentLabel_->setTextColor(mulitRGB(27, 39, 51));
  contentLabel_->setFont(platform::UIFont::systemFontOfSize(14));
  contentLabel_->setNumberOfLines(0);
  contentLabel_->setTextAlignment(platform::NSTextAlignment::kLeft);
  arrowView_->setImage(platform::UIImage::imageNamed(kArrowImageName));
  arrowView_->setContentMode(platform::UIViewContentMode::Center);
  contentView()->addSubview(iconView_);
  contentView()->addSubview(titleLabel_);
  contentView()->addSubview(contentLabel_);
  contentView()->addSubview(arrowView_);
}

void QKDetailMulitTableViewCell::setIconImage(std::shared_ptr<platform::UIImage> image) {
  if (!image) return;
  iconImage_ = std::move(image);
  iconView_->setImage(iconImage_);
}

void QKDetailMulitTableViewCell::setTitle(std::optional<std::string> title) {
  if (!title) return;
  title_ = std::move(title);
  titleLabel_->setText(*title_);
}

void QKDetailMulitTableViewCell::setContent(std::optional<std::string> content) {
  if (!content) return;
  content_ = std::move(content);
  contentLabel_->setText(*content_);
  setNeedsLayout();
}

void QKDetailMulitTableViewCell::setIconImageHidden(bool hidden) {
  iconView_->setHidden(hidden);
  setNeedsLayout();
  layoutIfNeeded();
}

void QKDetailMulitTableViewCell::setArrowIndicatorHidden(bool hidden) {
  arrowView_->setHidden(hidden);
  setNeedsLayout();  // the title's right end follows on the next pass
}

platform::CGFloat QKDetailMulitTableViewCell::cellHeightWithContent(
    const std::string& content) const {
  platform::NSAttributes attributes;
  attributes.font = platform::UIFont::systemFontOfSize(14);
  platform::CGRect r = platform::boundingRectWithSize(
      content, {contentView()->bounds().width(), std::numeric_limits<platform::CGFloat>::max()},
      platform::NSStringDrawingUsesLineFragmentOrigin | platform::NSStringDrawingUsesFontLeading,
      attributes);
  return std::ceil(r.height()) + kMulitInset + kMulitTitleHeight + kMulitGap + kMulitInset;
}

void QKDetailMulitTableViewCell::placeSubViews() {
  constexpr platform::CGFloat kIconSide = 30;
  constexpr platform::CGFloat kArrowSide = 20;
  platform::CGRect c = contentView()->bounds();
  iconView_->setFrame({kMulitInset, c.midY() - kIconSide / 2, kIconSide, kIconSide});
  arrowView_->setFrame({c.width() - kMulitInset - kArrowSide, c.midY() - kArrowSide / 2,
                        kArrowSide, kArrowSide});
  platform::CGFloat left = iconView_->isHidden() ? kMulitInset : 62;
  platform::CGFloat right = arrowView_->isHidden() ? kMulitInset : 52;
  platform::CGFloat width = std::max<platform::CGFloat>(0, c.width() - left - right);
  titleLabel_->setFrame({left, kMulitInset, width, kMulitTitleHeight});
  platform::CGFloat contentTop = kMulitInset + kMulitTitleHeight + kMulitGap;
  platform::CGFloat contentHeight = contentLabel_->sizeThatFits({width, 0}).height;
  contentLabel_->setFrame({left, contentTop, width, contentHeight});
}
