/*
 * Builds the row's four subviews once in the constructor and leaves their frames to placeSubViews,
 * which works them out from the content view's bounds. The setters store a value and pass it to
 * its view, and those that may change how the texts share the row also ask for a new layout. The
 * title's left end depends on whether the icon is hidden, the detail's right end only on the
 * arrow's frame.
 */
#include "ui/widgets/QKDetailTableViewCell.h"

#include <utility>

#include "ui/screens/QKTitleContentRow.h"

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
  qk_styleTitleContentLabels(*titleLabel_, *contentLabel_);
  titleLabel_->setTextAlignment(platform::NSTextAlignment::kLeft);
  arrowView_->setImage(platform::UIImage::imageNamed(kArrowImageName));
  arrowView_->setContentMode(platform::UIViewContentMode::Center);
  contentView()->addSubview(iconView_);
  contentView()->addSubview(titleLabel_);
  contentView()->addSubview(contentLabel_);
  contentView()->addSubview(arrowView_);
}

// No layout is asked for: the icon's frame has a fixed size, and the aspect-fit mode scales the
// picture inside it.
void QKDetailTableViewCell::setIconImage(std::shared_ptr<platform::UIImage> image) {
  if (!image) return;
  iconImage_ = std::move(image);
  iconView_->setImage(iconImage_);
}

// Only an absent value is ignored; an empty string still counts as a title and blanks the label.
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

// Hiding the icon moves the title's left end, so the frames are brought up to date before this
// returns and callers can read them.
void QKDetailTableViewCell::setIconImageHidden(bool hidden) {
  iconView_->setHidden(hidden);
  setNeedsLayout();
  layoutIfNeeded();
}

void QKDetailTableViewCell::setArrowIndicatorHidden(bool hidden) {
  arrowView_->setHidden(hidden);
  setNeedsLayout();  // rows below whose texts end before the arrow follow it
}

void QKDetailTableViewCell::placeSubViews() {
  platform::CGRect c = contentView()->bounds();
  // Centred on the row: in a content view 55 high the icon's top is at 27.5 - 15 = 12.5.
  iconView_->setFrame({kSideMargin, c.midY() - kIconSide / 2, kIconSide, kIconSide});
  // The arrow keeps its place when hidden, as the detail's right end.
  arrowView_->setFrame(
      {c.width() - kSideMargin - kArrowSide, c.midY() - kArrowSide / 2, kArrowSide, kArrowSide});

  platform::CGFloat titleLeft =
      iconView_->isHidden() ? kSideMargin : kSideMargin + kIconSide + kGap;
  // In a content view 320 wide the arrow starts at 320 - 16 - 20 = 284, so the detail ends at 279.
  platform::CGFloat contentRight = arrowView_->frame().minX() - kGap;
  qk_placeTitleContentLabels(*titleLabel_, *contentLabel_, titleLeft, contentRight, c.midY());
}
