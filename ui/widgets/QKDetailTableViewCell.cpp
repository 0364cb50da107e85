#include "ui/widgets/QKDetailTableViewCell.h"

#include <algorithm>
#include <utility>

#include "foundation/ui/QKColorHelper.h"

namespace {

constexpr platform::CGFloat kSideMargin = 16;
constexpr platform::CGFloat kGap = 5;
constexpr platform::CGFloat kIconSide = 30;
constexpr platform::CGFloat kArrowSide = 20;

}  // namespace

QKDetailTableViewCell::QKDetailTableViewCell(platform::UITableViewCellStyle style,
                                             std::string reuseIdentifier)
    : QKBaseTableViewCell(style, std::move(reuseIdentifier)),
      iconView_(std::make_shared<platform::UIImageView>()),
      titleLabel_(std::make_shared<platform::UILabel>()),
      contentLabel_(std::make_shared<platform::UILabel>()),
      arrowView_(std::make_shared<platform::UIImageView>()) {
  // A row of its own look: no white background of the base.
  setBackgroundColor(std::nullopt);

  iconView_->setContentMode(platform::UIViewContentMode::ScaleAspectFit);
  titleLabel_->setFont(platform::UIFont::systemFontOfSize(17));
  titleLabel_->setTextColor(qk_colorWithRGB(0x282E3D));
  titleLabel_->setNumberOfLines(1);
  titleLabel_->setTextAlignment(platform::NSTextAlignment::kLeft);
  contentLabel_->setFont(platform::UIFont::systemFontOfSize(14));
  contentLabel_->setTextColor(qk_colorWithRGB(0x929CA9));
  contentLabel_->setTextAlignment(platform::NSTextAlignment::kRight);
  contentLabel_->setNumberOfLines(1);
  arrowView_->setImage(platform::UIImage::imageNamed(kArrowImageName));
  arrowView_->setContentMode(platform::UIViewContentMode::Center);
  contentView()->addSubview(iconView_);
  contentView()->addSubview(titleLabel_);
  contentView()->addSubview(contentLabel_);
  contentView()->addSubview(arrowView_);
}

void QKDetailTableViewCell::setIconImage(std::shared_ptr<platform::UIImage> image) {
  if (!image) return;
  iconImage_ = std::move(image);
  iconView_->setImage(iconImage_);
}

void QKDetailTableViewCell::setTitle(std::optional<std::string> title) {
  if (!title) return;
  title_ = std::move(title);
  titleLabel_->setText(*title_);
  setNeedsLayout();
}

void QKDetailTableViewCell::setContent(std::optional<std::string> content) {
  if (!content) return;
  content_ = std::move(content);
  contentLabel_->setText(*content_);
  setNeedsLayout();
}

void QKDetailTableViewCell::setIconImageHidden(bool hidden) {
  iconView_->setHidden(hidden);
  setNeedsLayout();
  layoutIfNeeded();
}

void QKDetailTableViewCell::setArrowIndicatorHidden(bool hidden) {
  arrowView_->setHidden(hidden);
}

void QKDetailTableViewCell::placeSubViews() {
  platform::CGRect c = contentView()->bounds();
  iconView_->setFrame({kSideMargin, c.midY() - kIconSide / 2, kIconSide, kIconSide});
  // The arrow keeps its place when hidden, as the detail's right end.
  arrowView_->setFrame(
      {c.width() - kSideMargin - kArrowSide, c.midY() - kArrowSide / 2, kArrowSide, kArrowSide});

  platform::CGFloat titleLeft =
      iconView_->isHidden() ? kSideMargin : kSideMargin + kIconSide + kGap;
  platform::CGFloat contentRight = arrowView_->frame().minX() - kGap;
  platform::CGFloat available = std::max<platform::CGFloat>(0, contentRight - titleLeft - kGap);
  platform::CGSize titleSize = titleLabel_->sizeThatFits({0, 0});
  platform::CGFloat titleWidth = std::min(titleSize.width, available);
  titleLabel_->setFrame({titleLeft, c.midY() - titleSize.height / 2, titleWidth, titleSize.height});

  platform::CGSize contentSize = contentLabel_->sizeThatFits({0, 0});
  platform::CGFloat contentLeft = titleLeft + titleWidth + kGap;
  contentLabel_->setFrame({contentLeft, c.midY() - contentSize.height / 2,
                           std::max<platform::CGFloat>(0, contentRight - contentLeft),
                           contentSize.height});
}
