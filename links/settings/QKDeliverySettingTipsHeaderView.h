#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

// The coloured banner above a link's settings or its share panel: an icon
// and a short text, in one of five looks (0 info, 1 warning, 2 failed,
// 3 success, 4 the RedazEvude notice). Its height follows the look, not the
// text: at most three lines show. The owner sets it as its table header
// again after each show call. Main thread only.
class QKDeliverySettingTipsHeaderView : public platform::UIView {
  QK_OBJECT(QKDeliverySettingTipsHeaderView)

 public:
  static constexpr double kIconLookHeight = 44;
  static constexpr double kNoticeLookHeight = 66;

  static std::shared_ptr<QKDeliverySettingTipsHeaderView> headerView();
  // As wide as the screen, 44 high.
  QKDeliverySettingTipsHeaderView();

  long type() const { return type_; }
  // 0 to 4 set the look; any other value is kept and changes nothing.
  void setType(long type);
  void showInfoMessage(const std::string& message);
  void showWarningMessage(const std::string& message);
  void showErrorMessage(const std::string& message);
  void showSuccessMessage(const std::string& message);
  // Type 4, with a line spacing of 4.
  void showRedazEvudeMessage(const std::string& message);

  const std::shared_ptr<platform::UIView>& contentView() const { return contentView_; }
  const std::shared_ptr<platform::UIImageView>& tipImageView() const { return tipImageView_; }
  const std::shared_ptr<platform::UILabel>& messageLabel() const { return messageLabel_; }

  void layoutSubviews() override;

 private:
  void showTypedMessage(long type, const std::string& message);

  long type_ = 0;
  bool noticeLayout_ = false;
  std::shared_ptr<platform::UIView> contentView_ = std::make_shared<platform::UIView>();
  std::shared_ptr<platform::UIImageView> tipImageView_ = std::make_shared<platform::UIImageView>();
  std::shared_ptr<platform::UILabel> messageLabel_ = std::make_shared<platform::UILabel>();
};
