#pragma once

#include "platform/graphics/Geometry.h"

namespace platform {

// The application's status bar, a device fact tests set: shown unless
// hidden. UIApplication::resetForTesting shows it again.
bool isStatusBarHidden();
void setStatusBarHidden(bool hidden);
// Zero while hidden; else across the key window, as high as its top safe
// area (20 points without one).
CGRect statusBarFrame();
void resetStatusBarForTesting();

}  // namespace platform
