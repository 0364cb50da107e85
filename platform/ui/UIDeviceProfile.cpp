/*
 * Keeps a fixed table of device kinds, finds them by name and copies a chosen one into the shared
 * screen and device objects.
 */
#include "platform/ui/UIDeviceProfile.h"

#include <cctype>

#include "platform/ui/UIScreen.h"

namespace platform {

const std::vector<UIDeviceProfile>& deviceProfiles() {
  // Never deleted, so references to the table stay valid even while statics are destroyed at exit.
  static const auto* profiles = new std::vector<UIDeviceProfile>{
      {"phone", {375, 667}, 2, UIUserInterfaceIdiom::Phone, "iPhone"},
      {"phone-small", {320, 568}, 2, UIUserInterfaceIdiom::Phone, "iPhone"},
      {"phone-large", {414, 736}, 3, UIUserInterfaceIdiom::Phone, "iPhone"},
      {"pad", {768, 1024}, 2, UIUserInterfaceIdiom::Pad, "iPad"},
  };
  return *profiles;
}

std::optional<UIDeviceProfile> deviceProfileNamed(const std::string& name) {
  auto lower = [](std::string text) {
    // tolower is undefined for negative values other than EOF, hence the unsigned cast.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  for (const auto& profile : deviceProfiles()) {
    // Only the name asked for is lowered, so "PAD" finds "pad"; names in the table must be lower
    // case.
    if (profile.name == lower(name)) return profile;
  }
  return std::nullopt;
}

std::string deviceProfileNames() {
  std::string names;
  for (const auto& profile : deviceProfiles()) {
    if (!names.empty()) names += ", ";
    names += profile.name;
  }
  return names;
}

void applyDeviceProfile(const UIDeviceProfile& profile) {
  UIScreen::mainScreen().setBounds({0, 0, profile.size.width, profile.size.height});
  UIScreen::mainScreen().setScale(profile.scale);
  UIDevice::currentDevice().setUserInterfaceIdiom(profile.idiom);
  UIDevice::currentDevice().setModel(profile.model);
}

}  // namespace platform
