#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/Object.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/UIButton.h"

// A check-box button: the owner gives the unchecked look as the normal
// state's image and the checked look as the selected state's. A tap
// toggles it; each change plays a short grow-in of the image (the layer
// animation "SHOW", on the main queue's clock) and a tap that changed it
// reports the new state to checkedBlock. Laid out by constraints, not by
// its autoresizing mask. Main thread only.
class QKCheckBoxButton : public platform::UIButton {
  QK_OBJECT(QKCheckBoxButton)

 public:
  explicit QKCheckBoxButton(const platform::CGRect& frame);
  explicit QKCheckBoxButton(platform::UIButtonType type);

  // A check box of the platform's button type.
  static std::shared_ptr<QKCheckBoxButton> buttonWithType(platform::UIButtonType type);

  bool isChecked() const { return checked_; }
  void setChecked(bool checked);
  // Whether the last setChecked changed the state.
  bool isCheckStateChanged() const { return checkStateChanged_; }
  using CheckedBlock = std::function<void(bool selected)>;
  const CheckedBlock& checkedBlock() const { return checkedBlock_; }
  void setCheckedBlock(CheckedBlock block) { checkedBlock_ = std::move(block); }

  void buttonTaped();

 private:
  void prepare();

  bool checked_ = false;
  bool checkStateChanged_ = false;
  CheckedBlock checkedBlock_;
};
