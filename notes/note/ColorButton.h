#pragma once

#include <cstdint>

#include "platform/graphics/UIColor.h"
#include "platform/ui/UIButton.h"

// A colour swatch of the note bar's colour menu: a 10-point disc of its
// colour, 5 points in from the top left. Main thread.
class ColorButton : public platform::UIButton {
  QK_OBJECT(ColorButton)

 public:
  // 0xRRGGBB.
  explicit ColorButton(uint32_t rgb = 0);

  const platform::UIColor& currentColor() const { return currentColor_; }
  void setCurrentColor(const platform::UIColor& color) { currentColor_ = color; }

  void drawRect(const platform::CGRect& rect) const override;

 private:
  platform::UIColor currentColor_;
};
