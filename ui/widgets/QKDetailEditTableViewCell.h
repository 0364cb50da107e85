#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/screens/QKBaseTableViewCell.h"
#include "ui/screens/QKHintTextField.h"

// The frame both edit rows share: a one-line field under a typing limit
// that counts the length the text would have after a change, so a paste
// cannot carry it past the limit; deleting is always allowed.
class QKTextFieldTableViewCell : public QKBaseTableViewCell {
  QK_OBJECT(QKTextFieldTableViewCell)

 public:
  const std::string& text() const { return field_->text(); }
  void setText(std::string text) { field_->setText(std::move(text)); }
  const std::string& placeHolder() const { return field_->placeholder(); }
  void setPlaceHolder(std::string placeholder) { field_->setPlaceholder(std::move(placeholder)); }
  long maxTextLength() const { return maxTextLength_; }
  void setMaxTextLength(long length) { maxTextLength_ = length; }
  const std::shared_ptr<QKHintTextField>& textField() const { return field_; }

  platform::CGFloat displayViewHeight() const override { return 50; }

 protected:
  QKTextFieldTableViewCell(platform::UITableViewCellStyle style, std::string reuseIdentifier);

 private:
  long maxTextLength_ = 50;
  std::shared_ptr<QKHintTextField> field_;
  std::shared_ptr<QKTextFieldChangeRule> limit_;
};

// A title with a one-line field for a short input. Main thread only.
class QKDetailEditTableViewCell : public QKTextFieldTableViewCell {
  QK_OBJECT(QKDetailEditTableViewCell)

 public:
  explicit QKDetailEditTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});

  const std::optional<std::string>& title() const { return title_; }
  // None empties and hides the title.
  void setTitle(std::optional<std::string> title);

  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }

 protected:
  void placeSubViews() override;

 private:
  std::optional<std::string> title_;
  std::shared_ptr<platform::UILabel> titleLabel_ = std::make_shared<platform::UILabel>();
};

// An icon-led row with a one-line field, under the same typing limit as the
// titled one. The owner reads `text` when it needs it. Main thread only.
class QKEditTextTableViewCell : public QKTextFieldTableViewCell {
  QK_OBJECT(QKEditTextTableViewCell)

 public:
  explicit QKEditTextTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});

  const std::shared_ptr<platform::UIImage>& iconImage() const { return iconImage_; }
  // None hides the icon; laid out at once.
  void setIconImage(std::shared_ptr<platform::UIImage> image);

  const std::shared_ptr<platform::UIImageView>& iconImageView() const { return iconView_; }

 protected:
  void placeSubViews() override;

 private:
  std::shared_ptr<platform::UIImage> iconImage_;
  std::shared_ptr<platform::UIImageView> iconView_ = std::make_shared<platform::UIImageView>();
};
