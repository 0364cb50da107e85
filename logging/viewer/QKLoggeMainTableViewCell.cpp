/*
 * Builds a row with all its subviews at once, then shows or hides them by type instead of making
 * different cells for different rows. setItem copies the model into the views, remembers its type
 * and asks for a new layout. In the other direction, a flip of the switch is written into the
 * model and then passed to the model's switchAction. Layout works inward from the right edge, and
 * the sub-title's place depends on whether the arrow is hidden.
 */
#include "logging/viewer/QKLoggeMainTableViewCell.h"

#include <algorithm>

#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKLoggeMainTableViewCell, platform::UITableViewCell);
// Both models are declared in QKLoggerListItemModel.h; their registration sits here with the
// cell's.
QK_CLASS(QKLoggerListItemModel, platform::Object);
QK_CLASS(QKLoggerConfigModel, platform::Object);

namespace {

constexpr platform::CGFloat kSideInset = 15;

platform::UIColor separatorColor() {
  return platform::UIColor::colorWithRed(200 / 255.0, 199 / 255.0, 204 / 255.0);
}

}  // namespace

QKLoggeMainTableViewCell::QKLoggeMainTableViewCell(platform::UITableViewCellStyle style,
                                                   std::string reuseIdentifier)
    : platform::UITableViewCell(style, std::move(reuseIdentifier)) {
  setBackgroundColor(platform::UIColor::whiteColor());
  titleLabel_->setFont(platform::UIFont::systemFontOfSize(16));
  titleLabel_->setNumberOfLines(0);
  subTitleLabel_->setFont(platform::UIFont::systemFontOfSize(16));
  arrow_->setImage(platform::UIImage::imageNamed("qk_breadcrumb_separator"));
  separator_->setBackgroundColor(separatorColor());
  // The handler holds a bare this, so it must not run once the cell is gone.
  switch_->addAction([this](platform::UIControl&, const platform::UIEvent*) {
    switchValueChangedAction();
  }, platform::UIControlEventValueChanged);
  for (const std::shared_ptr<platform::UIView>& view :
       {std::static_pointer_cast<platform::UIView>(titleLabel_),
        std::static_pointer_cast<platform::UIView>(subTitleLabel_),
        std::static_pointer_cast<platform::UIView>(arrow_),
        std::static_pointer_cast<platform::UIView>(switch_), separator_}) {
    contentView()->addSubview(view);
  }
  // type_ is still 0 here, so a new cell shows just its title until setItem gives it a row.
  updateDisplayType();
}

// switchControl() hands out shared ownership, so the switch may outlive the cell while its handler
// still points at it; hence the removal here.
QKLoggeMainTableViewCell::~QKLoggeMainTableViewCell() {
  switch_->removeTarget(nullptr, platform::UIControlEventAllEvents);
}

// A null item clears item_ and returns early, leaving the texts, the switch and type_ as they
// were.
void QKLoggeMainTableViewCell::setItem(std::shared_ptr<QKLoggerListItemModel> item) {
  item_ = std::move(item);
  if (!item_) return;
  titleLabel_->setText(item_->title);
  subTitleLabel_->setText(item_->subTitle);
  switch_->setOn(item_->onoff, false);
  // Must come before updateDisplayType, which reads type_ and not the item.
  type_ = item_->type;
  updateDisplayType();
  setNeedsLayout();
}

// A type above 3 passes none of these tests and shows the title alone, as 0 does.
void QKLoggeMainTableViewCell::updateDisplayType() {
  switch_->setHidden(type_ != 3);
  subTitleLabel_->setHidden(type_ != 1 && type_ != 2);
  arrow_->setHidden(type_ != 2);
}

void QKLoggeMainTableViewCell::switchValueChangedAction() {
  if (!item_) return;
  // The model is updated before the action runs, so the action and any later setItem with this
  // model see the new state.
  item_->onoff = switch_->isOn();
  // The local copy keeps the function alive during the call even if the action replaces the item
  // or its switchAction; an empty one is skipped.
  if (auto action = item_->switchAction) action(switch_->isOn());
}

void QKLoggeMainTableViewCell::layoutSubviews() {
  platform::UITableViewCell::layoutSubviews();
  platform::CGRect area = contentView()->bounds();
  platform::CGFloat right = area.width() - kSideInset;
  platform::CGSize switchSize = switch_->sizeThatFits({});
  switch_->setFrame({right - switchSize.width, (area.height() - switchSize.height) / 2,
                     switchSize.width, switchSize.height});
  platform::CGSize arrowSize{8, 13};
  arrow_->setFrame({right - arrowSize.width, (area.height() - arrowSize.height) / 2,
                    arrowSize.width, arrowSize.height});
  // In a 320 wide row, right is 305. With the arrow shown, at 297 to 305, the sub-title ends at
  // 292; without it, at 305.
  platform::CGFloat subTitleRight = arrow_->isHidden() ? right : right - arrowSize.width - 5;
  platform::CGSize subTitleSize = subTitleLabel_->sizeThatFits({area.width() / 2, area.height()});
  subTitleLabel_->setFrame({subTitleRight - subTitleSize.width,
                            (area.height() - subTitleSize.height) / 2, subTitleSize.width,
                            subTitleSize.height});
  // The title takes the left half less the inset: 145 of 320, from 15 to 160. The clamp keeps the
  // width from going negative in rows narrower than 30.
  platform::CGFloat titleWidth = std::max<platform::CGFloat>(0, area.width() / 2 - kSideInset);
  platform::CGFloat titleHeight =
      std::min(area.height(), titleLabel_->sizeThatFits({titleWidth, 0}).height);
  titleLabel_->setFrame({kSideInset, (area.height() - titleHeight) / 2, titleWidth, titleHeight});
  separator_->setFrame({0, area.height() - 1, area.width(), 1});
}
