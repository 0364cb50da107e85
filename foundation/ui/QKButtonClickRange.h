#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/ui/UIButton.h"

// A touch area larger (or smaller) than a button's bounds, for small icon
// buttons. The values are attached to the button object; a button that never
// had them reads zero insets and scale 0.
//
// Every button's hit test (UIButton::pointInside) goes through this area once
// this file is linked in: with insets that are not all 0, on a button that is
// enabled, shown and not fully transparent, the area is the bounds with each
// edge moved inward by its inset (a negative inset grows it); otherwise the
// platform's own test holds. Main thread only.

void setHitEdgeInsets(platform::UIButton& button, const platform::UIEdgeInsets& insets);
platform::UIEdgeInsets hitEdgeInsets(const platform::UIButton& button);

// Grows the area by `scale` times the current height above and below and
// times the current width left and right: the insets are made now, and later
// changes of the bounds do not update them.
void setHitScale(platform::UIButton& button, platform::CGFloat scale);
// Read back in single precision.
float hitScale(const platform::UIButton& button);

// The same along one axis: the left and right insets from the width, or the
// top and bottom ones from the height; the other axis's insets stay.
void setHitWidthScale(platform::UIButton& button, platform::CGFloat scale);
float hitWidthScale(const platform::UIButton& button);
void setHitHeightScale(platform::UIButton& button, platform::CGFloat scale);
float hitHeightScale(const platform::UIButton& button);
