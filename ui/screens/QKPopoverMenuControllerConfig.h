#pragma once

#include <memory>

#include "platform/foundation/Object.h"
#include "platform/graphics/UIColor.h"

// The look of the popover list menu. Plain read-write options.
class QKPopoverMenuControllerConfig : public platform::Object {
  QK_OBJECT(QKPopoverMenuControllerConfig)

 public:
  static std::shared_ptr<QKPopoverMenuControllerConfig> defaultConfig() {
    return std::make_shared<QKPopoverMenuControllerConfig>();
  }

  // Whether a tap outside the popover closes it.
  bool canTapToDismiss = true;
  double defaultPreferredContentWidth = 190;
  double defaultItemHeight = 50;
  platform::UIColor menuBackgroudColor = platform::UIColor::whiteColor();
  platform::UIColor menuItemBackgroudColor = platform::UIColor::whiteColor();
  platform::UIColor menuItemSelectedBackgroudColor =
      platform::UIColor::colorWithRed(198 / 255.0, 205 / 255.0, 215 / 255.0, 0.4);
  platform::UIColor menuItemTitleColor =
      platform::UIColor::colorWithRed(44 / 255.0, 125 / 255.0, 241 / 255.0);
};
