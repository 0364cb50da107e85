#pragma once

#include <memory>

#include "platform/graphics/Geometry.h"
#include "platform/ui/UIButton.h"

// A check-box button: the owner gives the unchecked look as the normal
// state's image and the checked look as the selected state's. Laid out by
// constraints, not by its autoresizing mask. Main thread only.
class QKCheckBoxButton : public platform::UIButton {
  QK_OBJECT(QKCheckBoxButton)

 public:
  explicit QKCheckBoxButton(const platform::CGRect& frame);
  explicit QKCheckBoxButton(platform::UIButtonType type);

  // A check box of the platform's button type.
  static std::shared_ptr<QKCheckBoxButton> buttonWithType(platform::UIButtonType type);
};
