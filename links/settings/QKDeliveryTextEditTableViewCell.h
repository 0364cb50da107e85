#pragma once

#include <memory>
#include <string>

#include "platform/ui/UITextField.h"
#include "ui/screens/QKBaseTableViewCell.h"

// A one-line free-text row: the field spans the row. It sets no limits of
// its own; whoever reads the text checks it. Main thread only.
class QKDeliveryTextEditTableViewCell : public QKBaseTableViewCell {
  QK_OBJECT(QKDeliveryTextEditTableViewCell)

 public:
  QKDeliveryTextEditTableViewCell();

  const std::shared_ptr<platform::UITextField>& textField() const { return textField_; }
  const std::string& text() const { return textField_->text(); }
  void setText(std::string text) { textField_->setText(std::move(text)); }
  const std::string& placeHolder() const { return textField_->placeholder(); }
  void setPlaceHolder(std::string text) { textField_->setPlaceholder(std::move(text)); }

  platform::CGFloat displayViewHeight() const override { return 50; }

 protected:
  void placeSubViews() override;

 private:
  std::shared_ptr<platform::UITextField> textField_ = std::make_shared<platform::UITextField>();
};
