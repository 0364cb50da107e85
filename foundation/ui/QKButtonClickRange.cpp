#include "foundation/ui/QKButtonClickRange.h"

#include "platform/runtime/AssociatedObjects.h"

using platform::CGFloat;
using platform::UIButton;
using platform::UIEdgeInsets;

namespace {

// The keys' addresses are the keys; the texts name them for debugging.
const char kHitEdgeInsetKey[] = "hitEdgeInset";
const char kHitScaleKey[] = "hitScale";
const char kHitWidthScaleKey[] = "hitWidthScale";
const char kHitHeightScaleKey[] = "hitHeightScale";

void setScale(UIButton& button, const char* key, CGFloat scale) {
  platform::setAssociatedObject(button, key, static_cast<float>(scale));
}

float scale(const UIButton& button, const char* key) {
  return platform::getAssociatedObject(button, key).as<float>();
}

std::optional<bool> pointInsideHitArea(const UIButton& button,
                                       const platform::CGPoint& point,
                                       const platform::UIEvent*) {
  UIEdgeInsets insets = hitEdgeInsets(button);
  if (insets == UIEdgeInsets{} || !button.isEnabled() || button.isHidden() || button.alpha() == 0) {
    return std::nullopt;
  }
  return platform::rectContainsPoint(platform::UIEdgeInsetsInsetRect(button.bounds(), insets),
                                     point);
}

// Once, at load: from then on every button's hit test goes through the area.
[[maybe_unused]] const bool registered = [] {
  UIButton::addPointInsideHook(pointInsideHitArea);
  return true;
}();

}  // namespace

void setHitEdgeInsets(UIButton& button, const UIEdgeInsets& insets) {
  platform::setAssociatedObject(button, kHitEdgeInsetKey, insets);
}

UIEdgeInsets hitEdgeInsets(const UIButton& button) {
  return platform::getAssociatedObject(button, kHitEdgeInsetKey).as<UIEdgeInsets>();
}

void setHitScale(UIButton& button, CGFloat k) {
  platform::CGSize size = button.bounds().size;
  setHitEdgeInsets(button, {-size.height * k, -size.width * k, -size.height * k, -size.width * k});
  setScale(button, kHitScaleKey, k);
}

float hitScale(const UIButton& button) {
  return scale(button, kHitScaleKey);
}

void setHitWidthScale(UIButton& button, CGFloat k) {
  UIEdgeInsets insets = hitEdgeInsets(button);
  insets.left = insets.right = -button.bounds().width() * k;
  setHitEdgeInsets(button, insets);
  setScale(button, kHitWidthScaleKey, k);
}

float hitWidthScale(const UIButton& button) {
  return scale(button, kHitWidthScaleKey);
}

void setHitHeightScale(UIButton& button, CGFloat k) {
  UIEdgeInsets insets = hitEdgeInsets(button);
  insets.top = insets.bottom = -button.bounds().height() * k;
  setHitEdgeInsets(button, insets);
  setScale(button, kHitHeightScaleKey, k);
}

float hitHeightScale(const UIButton& button) {
  return scale(button, kHitHeightScaleKey);
}
