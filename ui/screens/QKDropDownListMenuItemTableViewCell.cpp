/*
 * Builds one menu row out of a title, a centred notice and a delete button, all three present from
 * construction on. The style number picks which of them are visible and whether the row takes
 * touches, and placeSubViews() reads it again to decide how far the title may reach. A tap on the
 * button goes through deleteButtonTaped() to the block stored by the row's user.
 */
#include "ui/screens/QKDropDownListMenuItemTableViewCell.h"

#include <algorithm>

#include "foundation/ui/QKColorHelper.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKDropDownListMenuItemTableViewCell, QKBaseTableViewCell);

QKDropDownListMenuItemTableViewCell::QKDropDownListMenuItemTableViewCell(
    platform::UITableViewCellStyle style,
    std::string reuseIdentifier)
    : QKBaseTableViewCell(style, std::move(reuseIdentifier)) {
  contentView()->addSubview(titleLabel());
  contentView()->addSubview(noDataLabel());
  contentView()->addSubview(deleteButton());
  // Comes after the three views are added, so a row whose style is never set already has its
  // notice and button hidden.
  setStyle(0);
}

const std::shared_ptr<platform::UILabel>& QKDropDownListMenuItemTableViewCell::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = std::make_shared<platform::UILabel>();
    titleLabel_->setFont(platform::UIFont::systemFontOfSize(15));
    titleLabel_->setTextColor(qk_colorWithRGB(0x222222));
    titleLabel_->setTextAlignment(platform::NSTextAlignment::kLeft);
  }
  return titleLabel_;
}

const std::shared_ptr<platform::UILabel>& QKDropDownListMenuItemTableViewCell::noDataLabel() {
  if (!noDataLabel_) {
    noDataLabel_ = std::make_shared<platform::UILabel>();
    noDataLabel_->setFont(platform::UIFont::systemFontOfSize(14));
    noDataLabel_->setTextColor(qk_colorWithRGB(0xC6CDD7));
    noDataLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  }
  return noDataLabel_;
}

const std::shared_ptr<platform::UIButton>& QKDropDownListMenuItemTableViewCell::deleteButton() {
  if (!deleteButton_) {
    deleteButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    deleteButton_->setImage(platform::UIImage::imageNamed("account_clean"),
                            platform::UIControlStateNormal);
    deleteButton_->setBackgroundColor(platform::UIColor::clearColor());
    // The row's own button: capturing the row keeps no cycle alive past it,
    // the button going with the row.
    deleteButton_->addAction(
        [this](platform::UIControl&, const platform::UIEvent*) { deleteButtonTaped(); },
        platform::UIControlEventTouchUpInside);
  }
  return deleteButton_;
}

// The block receives no arguments and the row does not know its index, so whoever sets the block
// must bind the index into it. With no block set the tap does nothing.
void QKDropDownListMenuItemTableViewCell::deleteButtonTaped() {
  if (deleteButtonTapedBlock_) deleteButtonTapedBlock_();
}

const std::string& QKDropDownListMenuItemTableViewCell::title() {
  return titleLabel()->text();
}

// Filling both labels lets title and style be set in either order: a later change to style 2 finds
// the notice text in place.
void QKDropDownListMenuItemTableViewCell::setTitle(const std::string& title) {
  titleLabel()->setText(title);
  noDataLabel()->setText(title);
}

void QKDropDownListMenuItemTableViewCell::setStyle(long style) {
  style_ = style;
  switch (style) {
    case 0:
    case 1:
      titleLabel()->setHidden(false);
      noDataLabel()->setHidden(true);
      deleteButton()->setHidden(style == 0);
      setUserInteractionEnabled(true);
      setSelectionStyle(platform::UITableViewCellSelectionStyle::Default);
      break;
    case 2:
      titleLabel()->setHidden(true);
      noDataLabel()->setHidden(false);
      deleteButton()->setHidden(true);
      setUserInteractionEnabled(false);
      setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
      break;
    default:
      break;
  }
  placeSubViews();
  setNeedsLayout();
  layoutIfNeeded();
}

void QKDropDownListMenuItemTableViewCell::placeSubViews() {
  auto bounds = contentView()->bounds();
  constexpr double kSide = 30, kMargin = 10;
  deleteButton()->setFrame({bounds.width() - kSide, (bounds.height() - kSide) / 2, kSide, kSide});
  // In a row 300 wide, style 1 ends the title at 260, ten points short of the button at 270, which
  // leaves a width of 250; the other styles end it at 290, a width of 280. A row with no width yet
  // would give -20, hence the floor of zero below.
  double right = style_ == 1 ? bounds.width() - kSide - kMargin : bounds.width() - kMargin;
  titleLabel()->setFrame({kMargin, 0, std::max(0.0, right - kMargin), bounds.height()});
  noDataLabel()->setFrame(bounds);
}
