#include "ui/screens/QKDefaultTableViewCell.h"

#include <algorithm>
#include <utility>

#include "foundation/ui/QKColorHelper.h"

namespace {

constexpr platform::CGFloat kSideMargin = 16;
constexpr platform::CGFloat kGap = 5;

}  // namespace

QKDefaultTableViewCell::QKDefaultTableViewCell(platform::UITableViewCellStyle style,
                                               std::string reuseIdentifier)
    : QKBaseTableViewCell(style, std::move(reuseIdentifier)),
      titleLabel_(std::make_shared<platform::UILabel>()),
      contentLabel_(std::make_shared<platform::UILabel>()) {
  // A row of its own look: no white background of the base.
  setBackgroundColor(std::nullopt);

  titleLabel_->setFont(platform::UIFont::systemFontOfSize(17));
  titleLabel_->setTextColor(qk_colorWithRGB(0x282E3D));
  titleLabel_->setNumberOfLines(1);
  contentLabel_->setFont(platform::UIFont::systemFontOfSize(14));
  contentLabel_->setTextColor(qk_colorWithRGB(0x929CA9));
  contentLabel_->setTextAlignment(platform::NSTextAlignment::kRight);
  contentLabel_->setNumberOfLines(1);
  contentView()->addSubview(titleLabel_);
  contentView()->addSubview(contentLabel_);
}

void QKDefaultTableViewCell::setTitle(std::optional<std::string> title) {
  if (!title) return;
  title_ = std::move(title);
  titleLabel_->setText(*title_);
  setNeedsLayout();
}

void QKDefaultTableViewCell::setContent(std::optional<std::string> content) {
  if (!content) return;
  content_ = std::move(content);
  contentLabel_->setText(*content_);
  setNeedsLayout();
}

void QKDefaultTableViewCell::placeSubViews() {
  platform::CGRect c = contentView()->bounds();
  platform::CGFloat available = std::max<platform::CGFloat>(0, c.width() - 2 * kSideMargin - kGap);
  // The title keeps its whole width when it can; the value takes the rest.
  platform::CGSize titleSize = titleLabel_->sizeThatFits({0, 0});
  platform::CGFloat titleWidth = std::min(titleSize.width, available);
  platform::CGSize contentSize = contentLabel_->sizeThatFits({0, 0});
  platform::CGFloat contentLeft = kSideMargin + titleWidth + kGap;
  platform::CGFloat contentWidth =
      std::max<platform::CGFloat>(0, c.width() - kSideMargin - contentLeft);
  titleLabel_->setFrame(
      {kSideMargin, c.midY() - titleSize.height / 2, titleWidth, titleSize.height});
  contentLabel_->setFrame(
      {contentLeft, c.midY() - contentSize.height / 2, contentWidth, contentSize.height});
}
