#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

// An alert over the key window with the device's name and identifier and a
// button that copies both, under an optional message. Callers make it, set
// its texts and show it; the window keeps it while it is shown. Main thread.
class QKDeviceBindAlertView : public platform::UIView {
  QK_OBJECT(QKDeviceBindAlertView)

 public:
  static constexpr double kPanelWidth = 280;
  static constexpr double kMessageWidth = 260;
  static constexpr double kHeightWithoutMessage = 158.5;
  static constexpr double kAnimationSeconds = 0.2;
  static constexpr const char* kCopiedToast = "已经复制到剪切板";
  static constexpr const char* kCloseImage = "qk_common_close";

  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> title);
  const std::optional<std::string>& message() const { return message_; }
  void setMessage(std::optional<std::string> message);
  double contentViewHeight() const { return contentViewHeight_; }

  void show();
  void dismiss();

  void closeButtonTaped() { dismiss(); }
  // Escape is a tap on the dimmed background: it closes.
  bool accessibilityPerformEscape() override;
  void deviceInfoCopyButtonTaped();

  const std::shared_ptr<platform::UIView>& dismissBackgroundView();
  const std::shared_ptr<platform::UIView>& contentView();
  const std::shared_ptr<platform::UILabel>& titleLabel();
  const std::shared_ptr<platform::UIButton>& closeButton();
  const std::shared_ptr<platform::UIView>& titleBottomLineView();
  const std::shared_ptr<platform::UILabel>& messageLabel();
  const std::shared_ptr<platform::UIView>& deviceInfoContainerView();
  const std::shared_ptr<platform::UILabel>& deviceNameLabel();
  const std::shared_ptr<platform::UILabel>& uuidLabel();
  const std::shared_ptr<platform::UIButton>& deviceInfoCopyButton();

  void layoutSubviews() override;

 private:
  void _reloadData();
  void _addToKeyWindow();
  void _placeSubViews();
  void _showAnimationWithCompletion(std::function<void()> completion);
  void _hideAnimationWithCompletion(std::function<void()> completion);
  void _removeFromKeyWindow();
  std::string _deviceInfoString() const;
  std::string deviceNameText() const;
  std::string uuidText() const;

  std::optional<std::string> title_;
  std::optional<std::string> message_;
  double contentViewHeight_ = 0;
  std::shared_ptr<platform::UIView> dismissBackgroundView_;
  std::shared_ptr<platform::UIView> contentView_;
  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<platform::UIButton> closeButton_;
  std::shared_ptr<platform::UIView> titleBottomLineView_;
  std::shared_ptr<platform::UILabel> messageLabel_;
  std::shared_ptr<platform::UIView> deviceInfoContainerView_;
  std::shared_ptr<platform::UILabel> deviceNameLabel_;
  std::shared_ptr<platform::UILabel> uuidLabel_;
  std::shared_ptr<platform::UIButton> deviceInfoCopyButton_;
};
