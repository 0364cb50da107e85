/*
 * Insets a label's text by shrinking the space its base class measures and draws in, then adding
 * the inset back to the measured size.
 */
#include "platform/ui/RichTextLabel.h"

#include <algorithm>

#include "platform/runtime/ClassBuilder.h"

namespace platform {

QK_CLASS(RichTextLabel, UILabel);

void RichTextLabel::setTextContainerInset(const UIEdgeInsets& insets) {
  if (insets == textContainerInset_) return;
  textContainerInset_ = insets;
  invalidateIntrinsicContentSize();
}

CGSize RichTextLabel::sizeThatFits(const CGSize& size) const {
  const auto& in = textContainerInset_;
  const CGFloat across = in.left + in.right, down = in.top + in.bottom;
  // A side of 0 does not limit, and stays so inside.
  CGSize inner{size.width > 0 ? std::max<CGFloat>(1, size.width - across) : 0,
               size.height > 0 ? std::max<CGFloat>(1, size.height - down) : 0};
  // With 8 on the left and right, a width of 100 measures at 84. A width of 10 measures at 1,
  // since 0 would lift the limit.
  CGSize text = UILabel::sizeThatFits(inner);
  // Without text the inset alone takes no room.
  if (text.width == 0 && text.height == 0) return {};
  return {text.width + across, text.height + down};
}

void RichTextLabel::drawTextInRect(const CGRect& rect) const {
  UILabel::drawTextInRect(UIEdgeInsetsInsetRect(rect, textContainerInset_));
}

}  // namespace platform
