#pragma once

#include <string>

#include "platform/ui/CABasicAnimation.h"

namespace platform {

inline constexpr const char* kCAMediaTimingFunctionEaseInEaseOut = "easeInEaseOut";

// A transition of a layer's content (fade, push, the camera's iris) over a
// duration; kept by key like any animation.
class CATransition : public CABasicAnimation {
  QK_OBJECT(CATransition)

 public:
  CATransition() { setKeyPath("transition"); }
  static std::shared_ptr<CATransition> animation() { return std::make_shared<CATransition>(); }

  const std::string& type() const { return type_; }
  void setType(std::string type) { type_ = std::move(type); }
  const std::string& subtype() const { return subtype_; }
  void setSubtype(std::string subtype) { subtype_ = std::move(subtype); }
  const std::string& timingFunction() const { return timingFunction_; }
  void setTimingFunction(std::string name) { timingFunction_ = std::move(name); }

 private:
  std::string type_ = "fade";
  std::string subtype_;
  std::string timingFunction_;
};

// Groups layer changes; the duration it was given is what implicit
// animations of the group would take (layer changes here apply at once).
class CATransaction {
 public:
  static void begin() { ++depth(); }
  static void commit() {
    if (depth() > 0) --depth();
  }
  static void setAnimationDuration(double seconds) { duration() = seconds; }
  static double animationDuration() { return duration(); }

 private:
  static int& depth() {
    static int value = 0;
    return value;
  }
  static double& duration() {
    static double value = 0.25;
    return value;
  }
};

}  // namespace platform
