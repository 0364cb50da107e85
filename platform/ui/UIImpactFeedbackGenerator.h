#pragma once

#include <vector>

#include "platform/foundation/Object.h"

namespace platform {

enum class UIImpactFeedbackStyle : long { Light = 0, Medium = 1, Heavy = 2 };

// A tap of the phone's vibration motor. Nothing is felt on a desktop: each
// impact is kept, in order, for tests to read. Main thread only.
class UIImpactFeedbackGenerator : public Object {
  QK_OBJECT(UIImpactFeedbackGenerator)

 public:
  explicit UIImpactFeedbackGenerator(UIImpactFeedbackStyle style) : style_(style) {}

  UIImpactFeedbackStyle style() const { return style_; }
  void prepare() {}
  void impactOccurred() { firedImpactsForTesting().push_back(style_); }

  static std::vector<UIImpactFeedbackStyle>& firedImpactsForTesting() {
    static std::vector<UIImpactFeedbackStyle> fired;
    return fired;
  }

 private:
  UIImpactFeedbackStyle style_;
};

}  // namespace platform
