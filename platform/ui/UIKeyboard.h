#pragma once

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/Geometry.h"

namespace platform {

// The keyboard's notifications, posted on the default centre with no sender.
// Headless, nothing raises a keyboard: the app's part is to observe them,
// and tests play the system's part with postKeyboardNotification.
inline constexpr const char* UIKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* UIKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* UIKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr const char* UIKeyboardWillChangeFrameNotification =
    "UIKeyboardWillChangeFrameNotification";

// User-info keys: the frames are CGRect values in screen coordinates, the
// duration a number of seconds, the curve a number (UIViewAnimationCurve).
inline constexpr const char* UIKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* UIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* UIKeyboardAnimationDurationUserInfoKey =
    "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr const char* UIKeyboardAnimationCurveUserInfoKey =
    "UIKeyboardAnimationCurveUserInfoKey";

// What the system puts into a keyboard notification.
inline void postKeyboardNotification(const char* name,
                                     const CGRect& endFrame,
                                     double duration = 0.25,
                                     long curve = 7,
                                     const CGRect& beginFrame = {}) {
  Dictionary info;
  info[UIKeyboardFrameBeginUserInfoKey] = beginFrame;
  info[UIKeyboardFrameEndUserInfoKey] = endFrame;
  info[UIKeyboardAnimationDurationUserInfoKey] = duration;
  info[UIKeyboardAnimationCurveUserInfoKey] = curve;
  NSNotificationCenter::defaultCenter().postNotificationName(name, nullptr, info);
}

}  // namespace platform
