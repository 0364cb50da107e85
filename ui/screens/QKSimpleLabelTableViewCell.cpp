/*
 * Sets up the label's look once in the constructor and pins it to the content view with
 * constraints in placeSubViews. The label must be a subview of the content view before the
 * constraints are made, because the "|" in their formats stands for the label's superview.
 */
#include "ui/screens/QKSimpleLabelTableViewCell.h"

#include <utility>

#include "foundation/ui/QKColorHelper.h"
#include "platform/graphics/UIFont.h"

QKSimpleLabelTableViewCell::QKSimpleLabelTableViewCell(platform::UITableViewCellStyle style,
                                                       std::string reuseIdentifier)
    : QKBaseTableViewCell(style, std::move(reuseIdentifier)) {
  setBackgroundColor(qk_colorWithRGB(0xEFEFEF));
  contentLable_->setTextColor(qk_colorWithRGB(0x929CA9));
  contentLable_->setFont(platform::UIFont::systemFontOfSize(14));
  contentLable_->setBackgroundColor(platform::UIColor::clearColor());
  contentLable_->setTextAlignment(platform::NSTextAlignment::kCenter);
  contentLable_->setNumberOfLines(2);
  contentLable_->setLineBreakMode(platform::NSLineBreakMode::kByTruncatingTail);
  // Without this the label's autoresizing mask would become constraints of its own and clash with
  // those from placeSubViews.
  contentLable_->setTranslatesAutoresizingMaskIntoConstraints(false);
  contentView()->addSubview(contentLable_);
}

void QKSimpleLabelTableViewCell::placeSubViews() {
  // In a content view 320 points wide the label gets 320 - 10 - 10 = 300.
  auto all = platform::NSLayoutConstraint::constraintsWithVisualFormat("H:|-10-[label]-10-|", {},
                                                                       {{"label", contentLable_}});
  auto vertical = platform::NSLayoutConstraint::constraintsWithVisualFormat(
      "V:|-10-[label]-10-|", {}, {{"label", contentLable_}});
  all.insert(all.end(), vertical.begin(), vertical.end());
  // Both axes go in as one list, because a second replace call for the vertical part would take
  // the place of the horizontal one.
  constraints_.replace(std::move(all));
}
