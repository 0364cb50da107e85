#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UILabel.h"
#include "platform/ui/UISwitch.h"
#include "ui/screens/QKBaseTableViewCell.h"

// A settings row: a title at the left and a switch at the right. The block
// hears the user's flips only, never setSwitchOn. Main thread only.
class QKSwitchTableViewCell : public QKBaseTableViewCell {
  QK_OBJECT(QKSwitchTableViewCell)

 public:
  using SwitchStateChangedBlock = std::function<void(bool on)>;

  explicit QKSwitchTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});
  ~QKSwitchTableViewCell() override;

  const std::optional<std::string>& title() const { return title_; }
  // No title keeps the one shown.
  void setTitle(const std::optional<std::string>& title);

  bool isSwitchOn() const { return switch_->isOn(); }
  // Without animation and without calling the block.
  void setSwitchOn(bool on);

  // Called with the new state after the user flipped the switch.
  void setSwitchStateChangedBlock(SwitchStateChangedBlock block) {
    switchStateChangedBlock_ = std::move(block);
  }

  const std::shared_ptr<platform::UILabel>& leftTitleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::UISwitch>& switchCtrol() const { return switch_; }

  platform::CGFloat displayViewHeight() const override { return 50; }

 protected:
  // The title from 16 at the left to 5 before the switch, the switch 16
  // from the right, both centred vertically.
  void placeSubViews() override;

 private:
  void switchControlStateChanged();

  std::optional<std::string> title_;
  SwitchStateChangedBlock switchStateChangedBlock_;
  std::shared_ptr<platform::UILabel> titleLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UISwitch> switch_ = std::make_shared<platform::UISwitch>();
};
