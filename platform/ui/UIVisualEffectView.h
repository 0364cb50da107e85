#pragma once

#include <memory>

#include "platform/ui/UIView.h"

namespace platform {

// The platform's blur styles used here.
enum class UIBlurEffectStyle : long { ExtraLight = 0, Light = 1, Dark = 2 };

// A view that blurs what lies behind it. Headless: it keeps the style and
// draws nothing of its own; its own views go into the content view.
class UIVisualEffectView : public UIView {
  QK_OBJECT(UIVisualEffectView)

 public:
  explicit UIVisualEffectView(UIBlurEffectStyle style)
      : style_(style), contentView_(std::make_shared<UIView>()) {}

  UIBlurEffectStyle blurEffectStyle() const { return style_; }
  const std::shared_ptr<UIView>& contentView() {
    if (!contentView_->superview()) addSubview(contentView_);
    return contentView_;
  }

  void layoutSubviews() override { contentView_->setFrame(bounds()); }

 private:
  UIBlurEffectStyle style_;
  std::shared_ptr<UIView> contentView_;
};

}  // namespace platform
