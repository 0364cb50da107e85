/*
 * Lays out a settings row from a label and a switch, and turns the switch's value-changed action
 * into a call of one stored block. The constructor wires the action to this cell, and
 * placeSubViews measures the switch first and gives the title the width that is left. The title
 * and the switch state are pushed straight into the controls, so the switch itself is the only
 * record of whether it is on.
 */
#include "ui/widgets/QKSwitchTableViewCell.h"

#include <algorithm>

#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKSwitchTableViewCell, QKBaseTableViewCell);

namespace {

constexpr platform::CGFloat kSideInset = 16;
constexpr platform::CGFloat kTitleToSwitch = 5;

}  // namespace

QKSwitchTableViewCell::QKSwitchTableViewCell(platform::UITableViewCellStyle style,
                                             std::string reuseIdentifier)
    : QKBaseTableViewCell(style, std::move(reuseIdentifier)) {
  // The base's light grey selection stays; its white background does not.
  setBackgroundColor(std::nullopt);

  titleLabel_->setTextColor(platform::UIColor::colorWithRed(40 / 255.0, 46 / 255.0, 61 / 255.0));
  titleLabel_->setFont(platform::UIFont::systemFontOfSize(17));
  titleLabel_->setNumberOfLines(1);
  titleLabel_->setLineBreakMode(platform::NSLineBreakMode::kByTruncatingMiddle);
  switch_->setOnTintColor(platform::UIColor::colorWithRed(44 / 255.0, 125 / 255.0, 241 / 255.0));
  // The cell owns the switch and takes the action off it when it goes.
  switch_->addAction(
      [this](platform::UIControl&, const platform::UIEvent*) { switchControlStateChanged(); },
      platform::UIControlEventValueChanged);
  contentView()->addSubview(titleLabel_);
  contentView()->addSubview(switch_);
}

QKSwitchTableViewCell::~QKSwitchTableViewCell() {
  // The action holds a bare this, while switchCtrol() lets a caller keep the switch alive longer
  // than the cell. Without the removal, a later flip would call into a destroyed cell.
  switch_->removeTarget(nullptr, platform::UIControlEventAllEvents);
}

void QKSwitchTableViewCell::setTitle(const std::optional<std::string>& title) {
  // Leaving before title_ is written keeps title() and the label in step. An empty string is a
  // title and does replace the old one.
  if (!title) return;
  title_ = title;
  titleLabel_->setText(*title);
}

void QKSwitchTableViewCell::setSwitchOn(bool on) {
  switch_->setOn(on, false);
}

void QKSwitchTableViewCell::switchControlStateChanged() {
  if (!switchStateChangedBlock_) return;
  auto block = switchStateChangedBlock_;  // the block may replace itself
  block(switch_->isOn());
}

void QKSwitchTableViewCell::placeSubViews() {
  platform::CGRect area = contentView()->bounds();
  platform::CGSize switchSize = switch_->sizeThatFits({});
  // In an area 375 wide, a switch 51 wide starts at 375 - 16 - 51 = 308, and the title gets 308 -
  // 5 - 16 = 287.
  platform::CGFloat switchX = area.width() - kSideInset - switchSize.width;
  switch_->setFrame(
      {switchX, (area.height() - switchSize.height) / 2, switchSize.width, switchSize.height});
  // A row too narrow for both would give a negative width, so the title shrinks to nothing
  // instead.
  platform::CGFloat titleWidth =
      std::max<platform::CGFloat>(0, switchX - kTitleToSwitch - kSideInset);
  platform::CGFloat titleHeight =
      std::min(area.height(), titleLabel_->sizeThatFits({titleWidth, 0}).height);
  titleLabel_->setFrame({kSideInset, (area.height() - titleHeight) / 2, titleWidth, titleHeight});
}
