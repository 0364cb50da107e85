#include "ui/screens/QKCheckBoxButton.h"

#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CAKeyframeAnimation.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIImageView.h"

QK_CLASS(QKCheckBoxButton, platform::UIButton);

QKCheckBoxButton::QKCheckBoxButton(const platform::CGRect& frame) : UIButton(frame) { prepare(); }

QKCheckBoxButton::QKCheckBoxButton(platform::UIButtonType type) : UIButton(type) { prepare(); }

void QKCheckBoxButton::prepare() {
  setTranslatesAutoresizingMaskIntoConstraints(false);
  // The button lives as long as its own actions, so they may hold it raw.
  addAction([this](platform::UIControl&, const platform::UIEvent*) { buttonTaped(); },
            platform::UIControlEventTouchUpInside);
}

std::shared_ptr<QKCheckBoxButton> QKCheckBoxButton::buttonWithType(platform::UIButtonType type) {
  return std::make_shared<QKCheckBoxButton>(type);
}

void QKCheckBoxButton::setChecked(bool checked) {
  if (checked == checked_) {
    checkStateChanged_ = false;
    return;
  }
  checked_ = checked;
  setSelected(checked);
  checkStateChanged_ = true;
  // The image grows from a tenth to full size in the first 40 % of the
  // animation.
  auto grow = platform::CAKeyframeAnimation::animationWithKeyPath("transform.scale");
  grow->setValues({0.1, 1.0});
  grow->setKeyTimes({0.0, 0.4});
  grow->setCalculationMode(platform::kCAAnimationLinear);
  if (const auto& image = imageView()) image->layer().addAnimation(grow, "SHOW");
}

void QKCheckBoxButton::buttonTaped() {
  setChecked(!checked_);
  if (checkStateChanged_ && checkedBlock_) {
    auto block = checkedBlock_;
    block(isSelected());
  }
}
