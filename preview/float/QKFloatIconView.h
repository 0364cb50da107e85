#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/UIView.h"

// The stack of file-type icons inside the floating ball: one icon for one
// parked preview, up to four small bordered ones, and a single "five" icon
// when the window is full. Taps go to the ball. Main thread only.
class QKFloatIconView : public platform::UIView {
  QK_OBJECT(QKFloatIconView)

 public:
  static constexpr const char* kFiveIconName = "qk_five_icoin";
  static constexpr const char* kScaleAnimationKey = "scale-layer";
  static constexpr double kScaleDuration = 0.3;

  QKFloatIconView() = default;

  // Shows the icons of the entries of the keys, oldest first; every update
  // starts from scratch.
  void showIconView(const std::map<std::string, platform::Dictionary>& entries, const std::vector<std::string>& keys);
};
