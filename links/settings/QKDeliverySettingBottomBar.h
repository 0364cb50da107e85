#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIToolbar.h"

// The bar under the link settings table: one wide confirm button whose tap
// runs the block. Main thread only.
class QKDeliverySettingBottomBar : public platform::UIToolbar {
  QK_OBJECT(QKDeliverySettingBottomBar)

 public:
  explicit QKDeliverySettingBottomBar(const platform::CGRect& frame);

  const std::shared_ptr<platform::UIButton>& confirmButton();
  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  bool isEnable() const { return confirmButton_ && confirmButton_->isEnabled(); }
  void setEnable(bool enable) { confirmButton()->setEnabled(enable); }
  void setConfirmBlock(std::function<void()> block) { confirmBlock_ = std::move(block); }
  void confirmButtonTaped();

  void layoutSubviews() override;

 private:
  std::string title_;
  std::shared_ptr<platform::UIButton> confirmButton_;
  std::function<void()> confirmBlock_;
};
