/*
 * Declares a table row that wraps one text field and forwards the field's properties. The
 * accessors go through textField(), so the field is the single place where text and style live,
 * and a change made on it directly shows here too. The attributed setters and the attributed text
 * getter are defined out of line because they convert, copy or handle null.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/NSAttributedString.h"
#include "platform/ui/UITextField.h"
#include "ui/screens/QKBaseTableViewCell.h"

// The name row of the create-item forms: one text field across the row,
// 16 points in from either side. The field's properties are read and
// written on the field itself. Main thread only.
class QKCreateItemEditTextTableViewCell : public QKBaseTableViewCell {
  QK_OBJECT(QKCreateItemEditTextTableViewCell)

 public:
  // The defaults allow a cell to be made without arguments, and explicit keeps a bare style from
  // turning into a cell unnoticed.
  explicit QKCreateItemEditTextTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});

  // Made on first use.
  const std::shared_ptr<platform::UITextField>& textField();

  // Passes on a reference obtained from the field, so copy the string before changing the text or
  // letting the cell go.
  const std::string& text() { return textField()->text(); }
  void setText(std::string text) { textField()->setText(std::move(text)); }
  // Builds a new string at each call, so a later setFont or setTextColor shows in the next result
  // but not in one already handed out.
  std::shared_ptr<platform::NSAttributedString> attributedText();
  void setAttributedText(const std::shared_ptr<platform::NSAttributedString>& text);
  const platform::UIColor& textColor() { return textField()->textColor(); }
  // An empty optional is passed on as it is. The getter answers a plain colour, so the absence of
  // one cannot be read back here.
  void setTextColor(std::optional<platform::UIColor> color) { textField()->setTextColor(std::move(color)); }
  const std::shared_ptr<platform::UIFont>& font() { return textField()->font(); }
  void setFont(std::shared_ptr<platform::UIFont> font) { textField()->setFont(std::move(font)); }
  platform::NSTextAlignment textAlignment() { return textField()->textAlignment(); }
  void setTextAlignment(platform::NSTextAlignment alignment) { textField()->setTextAlignment(alignment); }
  const std::string& placeholder() { return textField()->placeholder(); }
  void setPlaceholder(std::string placeholder) { textField()->setPlaceholder(std::move(placeholder)); }
  std::shared_ptr<platform::NSAttributedString> attributedPlaceholder() {
    return textField()->attributedPlaceholder();
  }
  void setAttributedPlaceholder(const std::shared_ptr<platform::NSAttributedString>& placeholder);
  platform::UITextFieldViewMode clearButtonMode() { return textField()->clearButtonMode(); }
  void setClearButtonMode(platform::UITextFieldViewMode mode) { textField()->setClearButtonMode(mode); }
  const std::shared_ptr<platform::UIView>& leftView() { return textField()->leftView(); }
  // As in UIKit, leftViewMode decides when this view is shown, so set the two together. The same
  // holds for the right view and its mode.
  void setLeftView(std::shared_ptr<platform::UIView> view) { textField()->setLeftView(std::move(view)); }
  platform::UITextFieldViewMode leftViewMode() { return textField()->leftViewMode(); }
  void setLeftViewMode(platform::UITextFieldViewMode mode) { textField()->setLeftViewMode(mode); }
  const std::shared_ptr<platform::UIView>& rightView() { return textField()->rightView(); }
  void setRightView(std::shared_ptr<platform::UIView> view) { textField()->setRightView(std::move(view)); }
  platform::UITextFieldViewMode rightViewMode() { return textField()->rightViewMode(); }
  void setRightViewMode(platform::UITextFieldViewMode mode) { textField()->setRightViewMode(mode); }

 protected:
  // Works from the content view's current bounds, so it has to run again whenever they change.
  void placeSubViews() override;

 private:
  // Null only until the constructor's first call of textField(); go through that method rather
  // than this pointer.
  std::shared_ptr<platform::UITextField> textField_;
};
