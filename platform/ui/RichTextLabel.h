#pragma once

#include "platform/ui/UILabel.h"

namespace platform {

// The ready-made rich-text label: a label whose text lies inside a
// container inset from its bounds, for measuring and drawing alike. Main
// thread only.
class RichTextLabel : public UILabel {
  QK_OBJECT(RichTextLabel)

 public:
  using UILabel::UILabel;

  const UIEdgeInsets& textContainerInset() const { return textContainerInset_; }
  void setTextContainerInset(const UIEdgeInsets& insets);

  // The text's size with the inset around it.
  CGSize sizeThatFits(const CGSize& size) const override;
  // Within the rectangle less the inset.
  void drawTextInRect(const CGRect& rect) const override;

 private:
  UIEdgeInsets textContainerInset_;
};

}  // namespace platform
