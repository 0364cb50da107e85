#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/UITouch.h"

namespace platform {

enum class UIEventType { Touches = 0, Motion = 1, RemoteControl = 2, Presses = 3 };

// What the user did: for touches, the fingers on the screen.
class UIEvent : public Object {
  QK_OBJECT(UIEvent)

 public:
  UIEvent() = default;
  explicit UIEvent(std::vector<std::shared_ptr<UITouch>> touches,
                   UIEventType type = UIEventType::Touches)
      : touches_(std::move(touches)), type_(type) {}

  UIEventType type() const { return type_; }
  const std::vector<std::shared_ptr<UITouch>>& allTouches() const { return touches_; }

 private:
  std::vector<std::shared_ptr<UITouch>> touches_;
  UIEventType type_ = UIEventType::Touches;
};

}  // namespace platform
