/*
 * Declares a table row whose owner reads and writes the text through the field that textField()
 * hands out.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UITextField.h"

// A row holding one text field, 15 points in from either side.
class QKDebugEditTextTableViewCell : public platform::UITableViewCell {
  QK_OBJECT(QKDebugEditTextTableViewCell)

 public:
  explicit QKDebugEditTextTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});

  const std::shared_ptr<platform::UITextField>& textField() const { return textField_; }

  void layoutSubviews() override;

 private:
  // Made before the constructor body, which adds it to the content view; nothing replaces it
  // later.
  std::shared_ptr<platform::UITextField> textField_ = std::make_shared<platform::UITextField>();
};
