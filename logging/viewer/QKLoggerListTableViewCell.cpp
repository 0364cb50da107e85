/*
 * Lays out a title beside a fixed-size share button and passes the button's tap to a delegate. The
 * cell does no sharing itself: it hands over a reference to itself, and the delegate reads title()
 * to tell which row was tapped. The separator is a plain view one point high, drawn along the
 * row's bottom edge.
 */
#include "logging/viewer/QKLoggerListTableViewCell.h"

#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"

QK_CLASS(QKLoggerListTableViewCell, platform::UITableViewCell);

QKLoggerListTableViewCell::QKLoggerListTableViewCell(platform::UITableViewCellStyle style,
                                                     std::string reuseIdentifier)
    : platform::UITableViewCell(style, std::move(reuseIdentifier)),
      shareButton_(platform::UIButton::buttonWithType(platform::UIButtonType::Custom)) {
  setBackgroundColor(platform::UIColor::whiteColor());
  titleLabel_->setFont(platform::UIFont::systemFontOfSize(16));
  titleLabel_->setNumberOfLines(0);
  shareButton_->setTitle(kShareTitle, platform::UIControlStateNormal);
  shareButton_->titleLabel()->setFont(platform::UIFont::systemFontOfSize(16));
  shareButton_->setBackgroundColor(
      platform::UIColor::colorWithRed(18 / 255.0, 161 / 255.0, 130 / 255.0));
  shareButton_->layer().setCornerRadius(4);
  // Captures a bare this; the destructor removes the button's targets for that reason.
  shareButton_->addAction(
      [this](platform::UIControl&, const platform::UIEvent*) { shareBtnClickAction(); },
      platform::UIControlEventTouchUpInside);
  separator_->setBackgroundColor(
      platform::UIColor::colorWithRed(200 / 255.0, 199 / 255.0, 204 / 255.0));
  contentView()->addSubview(titleLabel_);
  contentView()->addSubview(shareButton_);
  contentView()->addSubview(separator_);
}

// shareButton() gives out shared ownership, so the button can outlive the cell its handler points
// at.
QKLoggerListTableViewCell::~QKLoggerListTableViewCell() {
  shareButton_->removeTarget(nullptr, platform::UIControlEventAllEvents);
}

void QKLoggerListTableViewCell::setTitle(std::string title) {
  title_ = std::move(title);
  // Uses title_, since the argument has been moved from by now.
  titleLabel_->setText(title_);
  setNeedsLayout();
}

void QKLoggerListTableViewCell::shareBtnClickAction() {
  // The lock keeps the delegate alive for the length of the call; with no delegate left, the tap
  // does nothing.
  if (auto delegate = delegate_.lock()) delegate->logCellShareAction(*this);
}

void QKLoggerListTableViewCell::layoutSubviews() {
  platform::UITableViewCell::layoutSubviews();
  platform::CGRect area = contentView()->bounds();
  shareButton_->setFrame({area.width() - 15 - 100, (area.height() - 30) / 2, 100, 30});
  // At a width of 320 the button spans 205 to 305 and the title gets 175, from 15 to 190, which
  // leaves a gap of 15. Below 145 the clamp gives the title no width.
  platform::CGFloat titleWidth = std::max<platform::CGFloat>(0, area.width() - 15 - 100 - 30);
  platform::CGFloat titleHeight =
      std::min(area.height(), titleLabel_->sizeThatFits({titleWidth, 0}).height);
  titleLabel_->setFrame({15, (area.height() - titleHeight) / 2, titleWidth, titleHeight});
  separator_->setFrame({0, area.height() - 1, area.width(), 1});
}
