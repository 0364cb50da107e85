#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UILabel.h"
#include "ui/screens/QKBaseTableViewCell.h"
#include "ui/screens/QKCheckBoxButton.h"
#include "ui/screens/QKHintTextField.h"
#include "ui/widgets/QKOptionsItem.h"

// A row of the options picker: a checkbox, the item's title and, at the
// right, the input area that the subclasses fill. Everything shown comes from
// the item at each setItem; what the user types goes into the item at once.
// Only the chosen row takes input. Main thread only.
class QKOptionsTableViewCell : public QKBaseTableViewCell {
  QK_OBJECT(QKOptionsTableViewCell)

 public:
  explicit QKOptionsTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});
  ~QKOptionsTableViewCell() override;

  // The identifier of the row class for the item's kind; none without an item
  // or for an unknown kind.
  static std::optional<std::string> reuseIdentifierWithItem(const QKOptionsItemPtr& item);

  const QKOptionsItemPtr& item() const { return item_; }
  virtual void setItem(QKOptionsItemPtr item);
  void setCheckBoxButtonTapedBlock(std::function<void()> block) {
    checkBoxButtonTapedBlock_ = std::move(block);
  }

  const std::shared_ptr<QKCheckBoxButton>& checkBox() const { return checkBox_; }
  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::UIView>& customContentView() const { return customContentView_; }

  bool canBecomeFirstResponder() const override { return true; }
  platform::CGFloat displayViewHeight() const override { return 50; }

 protected:
  // The input area's width: none for a plain row, half the screen's width
  // for the rows with a field.
  virtual platform::CGFloat customContentWidth() const { return 0; }
  void placeSubViews() override;
  // Lays out the subclass's views inside customContentView.
  virtual void placeCustomContent() {}

 private:
  void checkBoxButtonTaped();

  std::shared_ptr<QKCheckBoxButton> checkBox_;
  std::shared_ptr<platform::UILabel> titleLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UIView> customContentView_ = std::make_shared<platform::UIView>();
  QKOptionsItemPtr item_;
  std::function<void()> checkBoxButtonTapedBlock_;
};

// The rows with a field: the field fills half the screen's width at the
// right and hands every change to textChanged.
class QKOptionsFieldTableViewCell : public QKOptionsTableViewCell {
  QK_OBJECT(QKOptionsFieldTableViewCell)

 public:
  ~QKOptionsFieldTableViewCell() override;
  const std::shared_ptr<QKHintTextField>& textFiled() const { return field_; }

 protected:
  // A digits-only field takes the number-pad keyboard and refuses any other
  // character, a paste as a whole.
  QKOptionsFieldTableViewCell(platform::UITableViewCellStyle style,
                              std::string reuseIdentifier,
                              bool digitsOnly);
  virtual void textChanged() = 0;
  platform::CGFloat customContentWidth() const override;
  void placeCustomContent() override;

 private:
  std::shared_ptr<QKHintTextField> field_;
  std::shared_ptr<QKTextFieldChangeRule> digitsOnly_;
};

// A count, taken into the item's value at each change.
class QKOptionsNumberTableViewCell : public QKOptionsFieldTableViewCell {
  QK_OBJECT(QKOptionsNumberTableViewCell)

 public:
  explicit QKOptionsNumberTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});

  void setItem(QKOptionsItemPtr item) override;

 protected:
  void textChanged() override;
};

// A text: an edit that makes it longer than maxLength or adds a space is
// undone as a whole, back to the item's last accepted value.
class QKOptionsTextTableViewCell : public QKOptionsFieldTableViewCell {
  QK_OBJECT(QKOptionsTextTableViewCell)

 public:
  explicit QKOptionsTextTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});

  unsigned long maxLength() const { return maxLength_; }
  void setMaxLength(unsigned long length) { maxLength_ = length; }
  void setItem(QKOptionsItemPtr item) override;

 protected:
  void textChanged() override;

 private:
  unsigned long maxLength_ = 0;
};

// A number of time units: digits, a thin divider and the unit's name. The
// chosen row takes the keyboard focus when it is shown.
class QKOptionsTimeTableViewCell : public QKOptionsFieldTableViewCell {
  QK_OBJECT(QKOptionsTimeTableViewCell)

 public:
  explicit QKOptionsTimeTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});

  void setItem(QKOptionsItemPtr item) override;
  const std::shared_ptr<platform::UIView>& lineView() const { return lineView_; }
  const std::shared_ptr<platform::UILabel>& unitLabel() const { return unitLabel_; }

 protected:
  void textChanged() override;
  void placeCustomContent() override;

 private:
  std::shared_ptr<platform::UIView> lineView_ = std::make_shared<platform::UIView>();
  std::shared_ptr<platform::UILabel> unitLabel_ = std::make_shared<platform::UILabel>();
};
