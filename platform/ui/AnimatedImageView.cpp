/*
 * Decides whether frames advance by comparing the view's mode with the current one; the common
 * modes match the default, tracking and common modes, others only themselves.
 */
#include "platform/ui/AnimatedImageView.h"

#include "platform/runtime/ClassBuilder.h"

namespace platform {

QK_CLASS(AnimatedImageView, UIImageView);

AnimatedImageView::AnimatedImageView() = default;

bool AnimatedImageView::animatesInRunLoopMode(const std::string& currentMode) const {
  if (runLoopMode_ == kNSRunLoopCommonModes) {
    return currentMode == kNSDefaultRunLoopMode || currentMode == kUITrackingRunLoopMode ||
           currentMode == kNSRunLoopCommonModes;
  }
  return runLoopMode_ == currentMode;
}

}  // namespace platform
