#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"

// One entry of a grid action sheet. Plain fields.
class QKActionSheetItem : public platform::Object {
  QK_OBJECT(QKActionSheetItem)

 public:
  static std::shared_ptr<QKActionSheetItem> defaultItem() {
    return std::make_shared<QKActionSheetItem>();
  }

  std::optional<std::string> iconName = std::string("pdf_single_page");
  // Shown while pressed; when empty the icon stays.
  std::optional<std::string> selectedIconName;
  // Shown while disabled; when empty, iconName.
  std::optional<std::string> disableIconName;
  std::optional<std::string> title;
  platform::UIColor titleColor = platform::UIColor::blackColor();
  platform::UIColor disableTitleColor = platform::UIColor::colorWithWhite(0.5);
  std::shared_ptr<platform::UIFont> titleFont = platform::UIFont::systemFontOfSize(14);
  bool enabled = true;
  bool isEnabled() const { return enabled; }
};
