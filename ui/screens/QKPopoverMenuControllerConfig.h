#pragma once

#include <memory>

#include "platform/foundation/Object.h"
#include "platform/graphics/UIColor.h"

// The options of the popover list menu (QKPopoverMenuController): plain
// fields, each with its default; defaultConfig() and a plain object agree.
class QKPopoverMenuControllerConfig : public platform::Object {
  QK_OBJECT(QKPopoverMenuControllerConfig)

 public:
  static std::shared_ptr<QKPopoverMenuControllerConfig> defaultConfig() {
    return std::make_shared<QKPopoverMenuControllerConfig>();
  }

  // Whether a tap outside the popover closes it.
  bool canTapToDismiss = true;
  // The width and the row height when the menu's delegate does not say.
  double defaultPreferredContentWidth = 190;
  double defaultItemHeight = 50;
  platform::UIColor menuBackgroudColor = platform::UIColor::whiteColor();
  platform::UIColor menuItemBackgroudColor = platform::UIColor::whiteColor();
  // The background view of a highlighted row.
  platform::UIColor menuItemSelectedBackgroudColor =
      platform::UIColor::colorWithRed(198.0 / 255, 205.0 / 255, 215.0 / 255, 0.4);
  platform::UIColor menuItemTitleColor =
      platform::UIColor::colorWithRed(44.0 / 255, 125.0 / 255, 241.0 / 255);
};
