/*
 * Draws the border on its own layer and keeps one inner label inset from the bounds, handing it
 * the text, font and colour. A new text or font only marks the layout as stale, while new insets
 * move the label at once.
 */
#include "ui/screens/QKBorderLabel.h"

#include "platform/runtime/ClassBuilder.h"

using namespace platform;

QK_CLASS(QKBorderLabel, UIView);

QKBorderLabel::QKBorderLabel() {
  setClipsToBounds(true);
  addSubview(innerLabel());
  layoutSubviews();
}

const std::shared_ptr<UILabel>& QKBorderLabel::innerLabel() {
  if (!innerLabel_) innerLabel_ = std::make_shared<UILabel>();
  return innerLabel_;
}

std::string QKBorderLabel::text() { return innerLabel()->text(); }

void QKBorderLabel::setText(std::string text) {
  innerLabel()->setText(std::move(text));
  setNeedsLayout();
}

void QKBorderLabel::setTintColor(std::optional<UIColor> color) {
  tintColor_ = color;
  layer().setBorderColor(color);
  innerLabel()->setTextColor(color);
}

std::shared_ptr<UIFont> QKBorderLabel::font() { return innerLabel()->font(); }

void QKBorderLabel::setFont(std::shared_ptr<UIFont> font) {
  innerLabel()->setFont(std::move(font));
  setNeedsLayout();
}

void QKBorderLabel::setContentInsets(const UIEdgeInsets& insets) {
  contentInsets_ = insets;
  layoutSubviews();
}

CGSize QKBorderLabel::sizeThatFits(const CGSize& size) const {
  const auto& in = contentInsets_;
  // The label measures without the insets, which are added back afterwards. With 8 on each side,
  // an offer of 100 leaves 84, and a text 50 wide answers 66.
  CGSize inner{size.width - in.left - in.right, size.height - in.top - in.bottom};
  // Reads the field because innerLabel() may create the label and so can't be called from a const
  // method.
  CGSize text = innerLabel_ ? innerLabel_->sizeThatFits(inner) : CGSize{};
  return {text.width + in.left + in.right, text.height + in.top + in.bottom};
}

void QKBorderLabel::layoutSubviews() {
  UIView::layoutSubviews();
  CGRect b = bounds();
  const auto& in = contentInsets_;
  innerLabel()->setFrame({in.left, in.top, b.width() - in.left - in.right,
                          b.height() - in.top - in.bottom});
}
