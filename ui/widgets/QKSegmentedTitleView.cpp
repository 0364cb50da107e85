/*
 * Keeps a label centred in the view, measures its text and scales the view as a whole. Measuring
 * uses the font the label has when setText runs, so the font has to be set before the text.
 * applyLook then changes colour, flag and scale without measuring again.
 */
#include "ui/widgets/QKSegmentedTitleView.h"

#include <limits>

#include "platform/graphics/NSStringDrawing.h"
#include "platform/runtime/ClassBuilder.h"
#include "ui/screens/QKBadge.h"
#include "ui/widgets/QKSegmentColors.h"

using namespace platform;

QK_CLASS(QKSegmentedTitleView, UIView);

QKSegmentedTitleView::QKSegmentedTitleView(const CGRect& frame)
    : UIView(frame), label_(std::make_shared<UILabel>()) {
  label_->setTextAlignment(NSTextAlignment::kCenter);
  // The strip never shows it; a screen may, with qk_showBadgeWithValue.
  qk_badgeConfig(*label_)
      ->setBadgeStyle()(QKBadgeConfig::Dot)
      ->setBackgroundColor()(qk_segment_colors::red())
      ->setBorderColor()(UIColor::whiteColor());
  setCurrentTransformSx(1);
  setUserInteractionEnabled(true);
  setBackgroundColor(UIColor::clearColor());
  addSubview(label_);
}

void QKSegmentedTitleView::setText(std::string text) {
  text_ = std::move(text);
  label_->setText(text_);
  NSAttributes attributes;
  attributes.font = label_->font();
  CGRect rect = boundingRectWithSize(
      text_, {static_cast<double>(std::numeric_limits<float>::max()), 0},
      NSStringDrawingUsesLineFragmentOrigin, attributes);
  titleSize_ = rect.size;
  // The label takes its own fitted size here; the requested layout pass then centres it.
  label_->sizeToFit();
  setNeedsLayout();
}

void QKSegmentedTitleView::setTextColor(std::optional<UIColor> color) {
  textColor_ = color;
  label_->setTextColor(color);
}

// Does not measure: titleSize keeps its value until the next setText.
void QKSegmentedTitleView::setFont(std::shared_ptr<UIFont> font) {
  font_ = font;
  label_->setFont(std::move(font));
}

void QKSegmentedTitleView::setCurrentTransformSx(double scale) {
  currentTransformSx_ = scale;
  CGAffineTransform t;
  t.a = scale;
  t.d = scale;
  setTransform(t);
}

void QKSegmentedTitleView::layoutSubviews() {
  // Uses bounds, which the view's transform leaves alone, so the scale does not disturb the
  // centring. A 40 by 20 label in bounds of 100 by 42 goes to 30, 11.
  CGSize size = label_->frame().size;
  label_->setFrame({(bounds().width() - size.width) / 2, (bounds().height() - size.height) / 2,
                    size.width, size.height});
}

void QKSegmentedTitleView::applyLook(const UIColor& color, bool selected,
                                     std::optional<double> scale) {
  setTextColor(color);
  setSelected(selected);
  // Without a scale the view keeps the one it has.
  if (scale) setCurrentTransformSx(*scale);
}
