#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Object.h"

// One step of a breadcrumb path: the text the bar shows and the screen's
// object for the step (a folder, a path). Plain fields; the title is a copy.
class QKBreadcrumbItem : public platform::Object {
  QK_OBJECT(QKBreadcrumbItem)

 public:
  std::optional<std::string> title;
  // The current (last) step; the bar sets it.
  bool active = false;
  bool enable = true;
  long tag = 0;
  platform::ObjectPtr object;
  // Measured at full width, not capped at the bar's largest crumb width.
  bool widthNoLimit = false;

  bool isActive() const { return active; }
  bool isEnable() const { return enable; }
};
