/*
 * Declares a row that receives its data through setItem and reports a switch flip through the
 * item's switchAction, so it needs no delegate.
 */
#pragma once

#include <memory>
#include <string>

#include "logging/viewer/QKLoggerListItemModel.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISwitch.h"
#include "platform/ui/UITableViewCell.h"

// A row of the log settings screen: the title, and by the model's type the
// sub-title, the arrow or the switch. Main thread only.
class QKLoggeMainTableViewCell : public platform::UITableViewCell {
  QK_OBJECT(QKLoggeMainTableViewCell)

 public:
  static constexpr const char* kReuseIdentifier = "QKLoggeMainTableViewCellID";

  QKLoggeMainTableViewCell(platform::UITableViewCellStyle style, std::string reuseIdentifier);
  ~QKLoggeMainTableViewCell() override;

  // Null until setItem is first given a model.
  const std::shared_ptr<QKLoggerListItemModel>& item() const { return item_; }
  // The model is shared, not copied: flipping the switch changes the caller's object too.
  void setItem(std::shared_ptr<QKLoggerListItemModel> item);
  unsigned long type() const { return type_; }
  // Applies type_ to the views' visibility; setItem calls it after each new type, so callers need
  // not.
  void updateDisplayType();

  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::UILabel>& subTitleLabel() const { return subTitleLabel_; }
  const std::shared_ptr<platform::UIImageView>& arrowImageView() const { return arrow_; }
  const std::shared_ptr<platform::UISwitch>& switchControl() const { return switch_; }

  void layoutSubviews() override;

 private:
  // Does nothing while there is no item.
  void switchValueChangedAction();

  std::shared_ptr<QKLoggerListItemModel> item_;
  // Copied from the item in setItem; a later change to the item's type shows after the next
  // setItem.
  unsigned long type_ = 0;
  std::shared_ptr<platform::UILabel> titleLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UILabel> subTitleLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UIImageView> arrow_ = std::make_shared<platform::UIImageView>();
  std::shared_ptr<platform::UISwitch> switch_ = std::make_shared<platform::UISwitch>();
  std::shared_ptr<platform::UIView> separator_ = std::make_shared<platform::UIView>();
};
