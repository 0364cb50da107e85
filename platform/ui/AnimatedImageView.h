#pragma once

#include <string>

#include "platform/ui/UIImageView.h"

namespace platform {

// The run loop's modes, by the platform's texts.
inline constexpr const char* kNSDefaultRunLoopMode = "kCFRunLoopDefaultMode";
inline constexpr const char* kNSRunLoopCommonModes = "kCFRunLoopCommonModes";
// The mode the run loop is in while a scroll view is dragged.
inline constexpr const char* kUITrackingRunLoopMode = "UITrackingRunLoopMode";

// The image view of the image service for animated images. Its frames
// advance only while the run loop is in its mode: in the common modes
// always, in the default mode not while a list is being scrolled.
class AnimatedImageView : public UIImageView {
  QK_OBJECT(AnimatedImageView)

 public:
  AnimatedImageView();

  const std::string& runLoopMode() const { return runLoopMode_; }
  void setRunLoopMode(std::string mode) { runLoopMode_ = std::move(mode); }

  // Whether the frames advance while the run loop is in that mode.
  bool animatesInRunLoopMode(const std::string& currentMode) const;

 private:
  std::string runLoopMode_ = kNSRunLoopCommonModes;
};

}  // namespace platform
