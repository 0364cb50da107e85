/*
 * Builds a table row around a single text field and lays it out from the content view's bounds.
 * The constructor creates the field through textField() and adds it to the content view, and the
 * other methods reach it the same way, so the cell keeps no text of its own.
 */
#include "files/picker/QKCreateItemEditTextTableViewCell.h"

#include <algorithm>
#include <utility>

#include "foundation/ui/QKColorHelper.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKCreateItemEditTextTableViewCell, QKBaseTableViewCell);

namespace {

constexpr platform::CGFloat kFieldSideInset = 16;

}  // namespace

QKCreateItemEditTextTableViewCell::QKCreateItemEditTextTableViewCell(platform::UITableViewCellStyle style,
                                                                     std::string reuseIdentifier)
    : QKBaseTableViewCell(style, std::move(reuseIdentifier)) {
  contentView()->addSubview(textField());
}

const std::shared_ptr<platform::UITextField>& QKCreateItemEditTextTableViewCell::textField() {
  if (!textField_) {
    textField_ = std::make_shared<platform::UITextField>();
    textField_->setTextColor(qk_colorWithRGB(0x1B2733));
    textField_->setFont(platform::UIFont::systemFontOfSize(16));
    textField_->setClearButtonMode(platform::UITextFieldViewMode::WhileEditing);
    // The field is as tall as the row, so this alignment is what puts the text at mid-height.
    textField_->setContentVerticalAlignment(platform::UIControlContentVerticalAlignment::Center);
  }
  return textField_;
}

// The field draws its text in one font and colour: an attributed text goes
// in as its characters and comes back in the field's own style.
std::shared_ptr<platform::NSAttributedString> QKCreateItemEditTextTableViewCell::attributedText() {
  auto& field = textField();
  return platform::NSAttributedString::make(field->text(),
                                            platform::NSAttributes{.font = field->font(),
                                                                   .foregroundColor = field->textColor()});
}

void QKCreateItemEditTextTableViewCell::setAttributedText(
    const std::shared_ptr<platform::NSAttributedString>& text) {
  // Null empties the field instead of leaving the former text in place.
  textField()->setText(text ? text->string() : std::string());
}

void QKCreateItemEditTextTableViewCell::setAttributedPlaceholder(
    const std::shared_ptr<platform::NSAttributedString>& placeholder) {
  // The field gets a copy, so it does not share the caller's object. Null is tested first because
  // copy() is called through the pointer, and is then passed on as no placeholder.
  textField()->setAttributedPlaceholder(placeholder ? placeholder->copy() : nullptr);
}

void QKCreateItemEditTextTableViewCell::placeSubViews() {
  const platform::CGRect bounds = contentView()->bounds();
  // A content width of 375 gives a field 343 wide starting at 16. Below 32 the difference would be
  // negative, as 20 - 32 = -12, so the width stops at 0.
  textField()->setFrame({kFieldSideInset, 0, std::max<platform::CGFloat>(0, bounds.width() - 2 * kFieldSideInset),
                         bounds.height()});
}
