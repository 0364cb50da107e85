#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/graphics/UIImage.h"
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

  // For every bar position and the default metrics: the bar's fill, and the
  // line drawn above it (a clear or white one hides the dividing line).
  const std::shared_ptr<UIImage>& backgroundImage() const { return backgroundImage_; }
  void setBackgroundImage(std::shared_ptr<UIImage> image) { backgroundImage_ = std::move(image); }
  const std::shared_ptr<UIImage>& shadowImage() const { return shadowImage_; }
  void setShadowImage(std::shared_ptr<UIImage> image) { shadowImage_ = std::move(image); }

 protected:
  // The background image, stretched over the bar.
  void drawRect(const CGRect& rect) const override;
  // ` items=["Edit" "Done"]`
  std::string describeSelf() const override;

 private:
  std::vector<std::shared_ptr<UIBarButtonItem>> items_;
  std::shared_ptr<UIImage> backgroundImage_;
  std::shared_ptr<UIImage> shadowImage_;
};

}  // namespace platform
