#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/screens/QKBaseTableViewCell.h"
#include "ui/widgets/QKHintTextField.h"

// A title with a one-line field for a short input. The limit counts the
// length the text would have after a change, so a paste cannot carry it past
// the limit; deleting is always allowed. Main thread only.
class QKDetailEditTableViewCell : public QKBaseTableViewCell {
  QK_OBJECT(QKDetailEditTableViewCell)

 public:
  explicit QKDetailEditTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});

  const std::optional<std::string>& title() const { return title_; }
  // None empties and hides the title.
  void setTitle(std::optional<std::string> title);
  const std::string& text() const { return field_->text(); }
  void setText(std::string text) { field_->setText(std::move(text)); }
  const std::string& placeHolder() const { return field_->placeholder(); }
  void setPlaceHolder(std::string placeholder) { field_->setPlaceholder(std::move(placeholder)); }
  long maxTextLength() const { return maxTextLength_; }
  void setMaxTextLength(long length) { maxTextLength_ = length; }

  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<QKHintTextField>& textField() const { return field_; }

  platform::CGFloat displayViewHeight() const override { return 50; }

 protected:
  void placeSubViews() override;

 private:
  std::optional<std::string> title_;
  long maxTextLength_ = 50;
  std::shared_ptr<platform::UILabel> titleLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<QKHintTextField> field_;
  std::shared_ptr<QKTextFieldChangeRule> limit_;
};

// An icon-led row with a one-line field, under the same typing limit as the
// titled one. The owner reads `text` when it needs it. Main thread only.
class QKEditTextTableViewCell : public QKBaseTableViewCell {
  QK_OBJECT(QKEditTextTableViewCell)

 public:
  explicit QKEditTextTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});

  const std::shared_ptr<platform::UIImage>& iconImage() const { return iconImage_; }
  // None hides the icon; laid out at once.
  void setIconImage(std::shared_ptr<platform::UIImage> image);
  const std::string& text() const { return field_->text(); }
  void setText(std::string text) { field_->setText(std::move(text)); }
  const std::string& placeHolder() const { return field_->placeholder(); }
  void setPlaceHolder(std::string placeholder) { field_->setPlaceholder(std::move(placeholder)); }
  long maxTextLength() const { return maxTextLength_; }
  void setMaxTextLength(long length) { maxTextLength_ = length; }

  const std::shared_ptr<platform::UIImageView>& iconImageView() const { return iconView_; }
  const std::shared_ptr<QKHintTextField>& textField() const { return field_; }

  platform::CGFloat displayViewHeight() const override { return 50; }

 protected:
  void placeSubViews() override;

 private:
  std::shared_ptr<platform::UIImage> iconImage_;
  long maxTextLength_ = 50;
  std::shared_ptr<platform::UIImageView> iconView_ = std::make_shared<platform::UIImageView>();
  std::shared_ptr<QKHintTextField> field_;
  std::shared_ptr<QKTextFieldChangeRule> limit_;
};
