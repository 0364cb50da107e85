#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/UITouch.h"

namespace platform {

enum class UIEventType { Touches = 0, Motion = 1, RemoteControl = 2, Presses = 3 };
// What kind of motion or remote-control event it is; touches have none.
enum class UIEventSubtype { None = 0, MotionShake = 1 };

// What the user did: for touches, the fingers on the screen.
class UIEvent : public Object {
  QK_OBJECT(UIEvent)

 public:
  UIEvent() = default;
  explicit UIEvent(std::vector<std::shared_ptr<UITouch>> touches,
                   UIEventType type = UIEventType::Touches)
      : touches_(std::move(touches)), type_(type) {}
  UIEvent(UIEventType type, UIEventSubtype subtype) : type_(type), subtype_(subtype) {}

  UIEventType type() const { return type_; }
  UIEventSubtype subtype() const { return subtype_; }
  const std::vector<std::shared_ptr<UITouch>>& allTouches() const { return touches_; }

 private:
  std::vector<std::shared_ptr<UITouch>> touches_;
  UIEventType type_ = UIEventType::Touches;
  UIEventSubtype subtype_ = UIEventSubtype::None;
};

}  // namespace platform
