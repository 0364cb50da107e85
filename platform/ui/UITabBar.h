#pragma once

#include <memory>
#include <vector>

#include "platform/ui/UIView.h"

namespace platform {

// The bar across the bottom of a tab bar controller's view. It lays out the
// buttons it is given in equal slots, left to right; a centre button, when
// set, takes its own slot at its index, raised or lowered by its offset.
// Each layout pass puts every button back into the bar, so that a subclass
// replacing one after the pass sees the same bar every time.
class UITabBar : public UIView {
  QK_OBJECT(UITabBar)

 public:
  static constexpr CGFloat kHeight = 49;

  const std::vector<std::shared_ptr<UIView>>& tabButtons() const { return tabButtons_; }
  void setTabButtons(std::vector<std::shared_ptr<UIView>> buttons);

  std::shared_ptr<UIView> centerButton() const { return centerButton_; }
  void setCenterButton(std::shared_ptr<UIView> button, size_t index, CGFloat centerYOffset);
  size_t centerButtonIndex() const { return centerIndex_; }

  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool translucent) { translucent_ = translucent; }

  void layoutSubviews() override;

 private:
  std::vector<std::shared_ptr<UIView>> tabButtons_;
  std::shared_ptr<UIView> centerButton_;
  size_t centerIndex_ = 0;
  CGFloat centerYOffset_ = 0;
  bool translucent_ = true;
};

}  // namespace platform
