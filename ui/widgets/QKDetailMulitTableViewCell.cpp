#include "ui/widgets/QKDetailMulitTableViewCell.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/ui/QKViewHelper.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIFont.h"
#include "foundation/ui/QKColorHelper.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKDetailMulitTableViewCell, QKDetailTableViewCell);

namespace {

constexpr platform::CGFloat kMulitInset = 16;
constexpr platform::CGFloat kMulitTitleHeight = 18;
constexpr platform::CGFloat kMulitGap = 5;


}  // namespace

QKDetailMulitTableViewCell::QKDetailMulitTableViewCell(platform::UITableViewCellStyle style,
                                                       std::string reuseIdentifier)
    : QKDetailTableViewCell(style, std::move(reuseIdentifier)) {
  setSelectedBackgroundView(viewWithColor(qk_colorWithRGB(0xF8F8F8)));
  setTitleColor(qk_colorWithRGB(0x637282));
  setTitleFont(platform::UIFont::systemFontOfSize(14));
  setContentColor(qk_colorWithRGB(0x1B2733));
  setContentFont(platform::UIFont::systemFontOfSize(14));
  contentLable()->setNumberOfLines(0);
  contentLable()->setTextAlignment(platform::NSTextAlignment::kLeft);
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
  QKDetailTableViewCell::placeSubViews();  // the icon and the arrow
  platform::CGRect c = contentView()->bounds();
  platform::CGFloat left = iconImageView()->isHidden() ? kMulitInset : 62;
  platform::CGFloat right = arrowImageView()->isHidden() ? kMulitInset : 52;
  platform::CGFloat width = std::max<platform::CGFloat>(0, c.width() - left - right);
  topTitleLabel()->setFrame({left, kMulitInset, width, kMulitTitleHeight});
  platform::CGFloat contentTop = kMulitInset + kMulitTitleHeight + kMulitGap;
  platform::CGFloat contentHeight = contentLable()->sizeThatFits({width, 0}).height;
  contentLable()->setFrame({left, contentTop, width, contentHeight});
}
