#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UILabel.h"
#include "platform/ui/UISwitch.h"
#include "ui/screens/QKBaseTableViewCell.h"

// A settings row with a title, a switch and, on demand, a secondary text
// under the title; it measures its own height from that text. The block
// hears the user's flips only. Main thread only.
class QKDetailSwitchTableViewCell : public QKBaseTableViewCell {
  QK_OBJECT(QKDetailSwitchTableViewCell)

 public:
  using SwitchStateChangedBlock = std::function<void(bool on)>;

  explicit QKDetailSwitchTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});
  ~QKDetailSwitchTableViewCell() override;

  bool showSubTitle() const { return showSubTitle_; }
  void setShowSubTitle(bool show);
  const std::optional<std::string>& title() const { return title_; }
  // No title keeps the one shown.
  void setTitle(const std::optional<std::string>& title);
  const std::optional<std::string>& subtitle() const { return subtitle_; }
  void setSubtitle(const std::optional<std::string>& subtitle);
  // The height of the title part.
  platform::CGFloat minHeight() const { return minHeight_; }
  void setMinHeight(platform::CGFloat height) { minHeight_ = height; }
  void setSwitchStateChangedBlock(SwitchStateChangedBlock block) {
    switchStateChangedBlock_ = std::move(block);
  }
  bool isSwitchOn() const { return switch_->isOn(); }
  void setSwitchOn(bool on) { switch_->setOn(on, false); }
  bool isSwitchEnable() const { return switch_->isEnabled(); }
  void setSwitchEnable(bool enable) { switch_->setEnabled(enable); }

  const std::shared_ptr<platform::UIView>& centerView() const { return centerView_; }
  const std::shared_ptr<platform::UILabel>& leftTitleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::UILabel>& leftSubtitleLabel() const { return subtitleLabel_; }
  const std::shared_ptr<platform::UISwitch>& switchCtrol() const { return switch_; }

  // minHeight, plus the subtitle's height and 16 while it is shown.
  platform::CGFloat displayViewHeight() const override;

 protected:
  void placeSubViews() override;

 private:
  void styleSubtitleVersionPrivate();
  void styleSubtitleVersionPublic();

  bool showSubTitle_ = false;
  std::optional<std::string> title_;
  std::optional<std::string> subtitle_;
  platform::CGFloat minHeight_ = 50;
  SwitchStateChangedBlock switchStateChangedBlock_;
  std::shared_ptr<platform::UIView> centerView_ = std::make_shared<platform::UIView>();
  std::shared_ptr<platform::UILabel> titleLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UILabel> subtitleLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UISwitch> switch_ = std::make_shared<platform::UISwitch>();
};
