/*
 * Styles a single text field once and, at each placement, stretches it across the row.
 */
#include "links/settings/QKDeliveryTextEditTableViewCell.h"

#include "links/settings/QKDeliverySettingColors.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKDeliveryTextEditTableViewCell, QKBaseTableViewCell);

QKDeliveryTextEditTableViewCell::QKDeliveryTextEditTableViewCell() {
  textField_->setTextColor(qk_deliverySettingRGB(40, 46, 61));
  textField_->setFont(platform::UIFont::systemFontOfSize(17));
  contentView()->addSubview(textField_);
}

void QKDeliveryTextEditTableViewCell::placeSubViews() {
  const platform::CGRect c = contentView()->bounds();
  // Centred by half its height: in a row of 50 the field runs from 8 to 42.
  textField_->setFrame({15, c.midY() - 17, c.width() - 30, 34});
}
