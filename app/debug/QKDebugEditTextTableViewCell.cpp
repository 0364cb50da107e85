/*
 * Builds the text-field row: the constructor puts the field in the content view, and each layout
 * pass fits it between the side insets.
 */
#include "app/debug/QKDebugEditTextTableViewCell.h"

#include <algorithm>

namespace {

constexpr platform::CGFloat kSideInset = 15;

}  // namespace

QKDebugEditTextTableViewCell::QKDebugEditTextTableViewCell(platform::UITableViewCellStyle style,
                                                           std::string reuseIdentifier)
    : platform::UITableViewCell(style, std::move(reuseIdentifier)) {
  contentView()->addSubview(textField_);
}

void QKDebugEditTextTableViewCell::layoutSubviews() {
  platform::UITableViewCell::layoutSubviews();
  platform::CGRect area = contentView()->bounds();
  // A 320-point row gives a field 290 wide; a row under 30 gives width 0, not a negative one.
  textField_->setFrame({kSideInset, 0,
                        std::max<platform::CGFloat>(0, area.width() - 2 * kSideInset),
                        area.height()});
}
