#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"

// The options of the in-screen drop-down selector (QKDropdownButton): plain
// fields, each with its default; defaultConfing() and a plain object agree.
class QKDropdownButtonConfig : public platform::Object {
  QK_OBJECT(QKDropdownButtonConfig)

 public:
  QKDropdownButtonConfig();
  static std::shared_ptr<QKDropdownButtonConfig> defaultConfing() {
    return std::make_shared<QKDropdownButtonConfig>();
  }

  // Rows shown before the list scrolls.
  unsigned long maximumDisplayItemCount = 4;
  platform::UIColor dismissBackgroundColor = platform::UIColor::clearColor();
  platform::UIColor itemTitleColor = platform::UIColor::blackColor();
  platform::UIColor itemTitleSelectedColor = platform::UIColor::colorWithRed(0, 0, 1);
  double itemHeight = 55;
  double animationDuration = 0.25;
  double buttonSpaceBetweenTitleAndIcon = 10;
  double buttonIconWidth = 15;
  double paddingH = 10;
  // Put in front of the selected entry's title; none shows the title alone.
  std::optional<std::string> title;
  // The bundle image "file_dirion_down" unless set.
  std::shared_ptr<platform::UIImage> arrorImage;
};
