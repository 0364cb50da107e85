#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Object.h"

namespace platform {

// One command of the edit menu: its title and the selector that choosing it
// sends to the first responder.
class UIMenuItem : public Object {
  QK_OBJECT(UIMenuItem)

 public:
  UIMenuItem(std::string title, std::string action)
      : title_(std::move(title)), action_(std::move(action)) {}

  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  const std::string& action() const { return action_; }
  void setAction(std::string action) { action_ = std::move(action); }

 private:
  std::string title_;
  std::string action_;
};

}  // namespace platform
