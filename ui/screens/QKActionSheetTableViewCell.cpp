/*
 * Builds a list row with an icon and a one-line title, fills it from an action and places both by
 * hand. The two subviews are made on first request by their getters, which the constructor already
 * calls, so they are in place before an update or a layout. An update only replaces the contents;
 * the layout pass works out the frames.
 */
#include "ui/screens/QKActionSheetTableViewCell.h"

#include <algorithm>
#include <utility>

#include "foundation/ui/QKViewHelper.h"
#include "platform/graphics/UIFont.h"

namespace {

constexpr double kListRowIconSide = 30;
constexpr double kListRowMargin = 20;

}  // namespace

QKActionSheetTableViewCell::QKActionSheetTableViewCell(platform::UITableViewCellStyle style,
                                                       std::string reuseIdentifier)
    : platform::UITableViewCell(style, std::move(reuseIdentifier)) {
  setSelectedBackgroundView(viewWithColor(
      platform::UIColor::colorWithRed(198 / 255.0, 205 / 255.0, 215 / 255.0, 0.4)));
  contentView()->addSubview(iconImageView());
  contentView()->addSubview(titleLabel());
}

const std::shared_ptr<platform::UIImageView>& QKActionSheetTableViewCell::iconImageView() {
  if (!iconImageView_) {
    iconImageView_ = std::make_shared<platform::UIImageView>();
    iconImageView_->setContentMode(platform::UIViewContentMode::Center);
  }
  return iconImageView_;
}

const std::shared_ptr<platform::UILabel>& QKActionSheetTableViewCell::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = std::make_shared<platform::UILabel>();
    titleLabel_->setFont(platform::UIFont::systemFontOfSize(14));
    titleLabel_->setNumberOfLines(1);
  }
  return titleLabel_;
}

void QKActionSheetTableViewCell::updateContentWithAction(
    const std::shared_ptr<QKActionSheetControllerAction>& action) {
  if (!action) return;
  action_ = action;
  iconImageView()->setImage(action->image);
  // An action without a title writes empty text, which clears what a reused row showed before.
  titleLabel()->setText(action->title.value_or(""));
}

void QKActionSheetTableViewCell::layoutSubviews() {
  platform::UITableViewCell::layoutSubviews();
  auto bounds = contentView()->bounds();
  iconImageView()->setFrame(
      {kListRowMargin, (bounds.height() - kListRowIconSide) / 2, kListRowIconSide, kListRowIconSide});
  double left = kListRowMargin + kListRowIconSide + kListRowMargin;
  // The large height leaves the measurement unbounded, so the label reports the height its one
  // line needs.
  double titleHeight = titleLabel()->sizeThatFits({bounds.width(), 1e6}).height;
  // In a row 320 wide the title starts at 70 and gets 320 - 20 - 70 = 230; in a row narrower than
  // 90 the width stops at 0 instead of going negative.
  titleLabel()->setFrame({left, (bounds.height() - titleHeight) / 2,
                          std::max(0.0, bounds.width() - kListRowMargin - left), titleHeight});
}
