#pragma once

#include <functional>
#include <memory>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIToolbar.h"

// The cancel bar under the list-style action sheet: one full-width button.
class QKActionSheetCancelToolbar : public platform::UIToolbar {
  QK_OBJECT(QKActionSheetCancelToolbar)

 public:
  // Builds itself; call prepare() once owned (make()).
  explicit QKActionSheetCancelToolbar(const platform::CGRect& frame = {});
  static std::shared_ptr<QKActionSheetCancelToolbar> make(const platform::CGRect& frame);

  const std::shared_ptr<platform::UIButton>& cancelButton() const { return cancelButton_; }
  void setCancelTapedBlock(std::function<void()> block) { cancelTapedBlock_ = std::move(block); }

  void layoutSubviews() override;

 private:
  void prepare();

  std::shared_ptr<platform::UIButton> cancelButton_;
  std::function<void()> cancelTapedBlock_;
};
