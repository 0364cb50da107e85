#pragma once

#include <memory>
#include <vector>

#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIView.h"

namespace platform {

// A bar of bar button items, usually across the bottom of a screen.
class UIToolbar : public UIView {
  QK_OBJECT(UIToolbar)

 public:
  static constexpr CGFloat kHeight = 44;

  using UIView::UIView;

  const std::vector<std::shared_ptr<UIBarButtonItem>>& items() const { return items_; }
  void setItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool animated = false);

 protected:
  // ` items=["Edit" "Done"]`
  std::string describeSelf() const override;

 private:
  std::vector<std::shared_ptr<UIBarButtonItem>> items_;
};

}  // namespace platform
