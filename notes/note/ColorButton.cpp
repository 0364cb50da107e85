/*
 * Paints a button's usual content, then a small solid disc of one colour over it.
 */
#include "notes/note/ColorButton.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(ColorButton, platform::UIButton);

// Each byte becomes a 0 to 1 fraction: 0xFF8000 gives 1, about 0.502 and 0, fully opaque.
ColorButton::ColorButton(uint32_t rgb)
    : currentColor_(platform::UIColor::colorWithRed(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                                                    (rgb & 0xFF) / 255.0, 1)) {}

void ColorButton::drawRect(const platform::CGRect& rect) const {
  platform::UIButton::drawRect(rect);
  auto context = platform::UIGraphicsGetCurrentContext();
  if (!context) return;
  context->setFillColor(currentColor_);
  context->fillEllipseInRect(platform::CGRect{{5, 5}, {10, 10}});
}
