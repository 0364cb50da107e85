#pragma once

#include <string>

#include "foundation/values/QKLocalizedString.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIView.h"

// What the two modal cards share: their texts, the dimmed screen behind
// them and their rounded panels.
inline std::string qk_cardText(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}
inline void qk_dimCardBackground(platform::UIView& view) {
  view.setBackgroundColor(platform::UIColor::colorWithWhite(0, 0.2));
}
inline void qk_roundCard(platform::UIView& view, platform::CGFloat radius) {
  view.layer().setCornerRadius(radius);
  view.setClipsToBounds(true);
}
