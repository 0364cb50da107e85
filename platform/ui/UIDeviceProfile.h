#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/ui/UIDevice.h"

namespace platform {

// The screen facts of a kind of device the app can be shown as: its size in
// points, its scale and idiom. The phone of 375 x 667 points at scale 2 is
// the default, as the screen stand-in starts.
struct UIDeviceProfile {
  std::string name;
  CGSize size;
  CGFloat scale = 2;
  UIUserInterfaceIdiom idiom = UIUserInterfaceIdiom::Phone;
  std::string model;
};

// The known profiles, the default first.
const std::vector<UIDeviceProfile>& deviceProfiles();
// By name, ignoring case; nothing for a name not known.
std::optional<UIDeviceProfile> deviceProfileNamed(const std::string& name);
// "phone, phone-small, ..." for a usage text.
std::string deviceProfileNames();
// Sets the main screen's size and scale and the device's idiom and model.
// Before the app's window is made.
void applyDeviceProfile(const UIDeviceProfile& profile);

}  // namespace platform
