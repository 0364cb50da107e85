/*
 * Gathers device facts as text for analytics records by asking the platform on each call and
 * formatting the answer. The one lasting value is the device identifier, which is made once, saved
 * through AnalyticsKeyChainStore and read back from there afterwards. The object itself holds no
 * state, and a missing fact becomes an empty string or a placeholder.
 */
#include "analytics/sdk/AnalyticsPhoneDevice.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <random>

#include "analytics/sdk/AnalyticsKeyChainStore.h"
#include "platform/foundation/HostInfo.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSLocale.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"

AnalyticsPhoneDevice& AnalyticsPhoneDevice::singleton() {
  static AnalyticsPhoneDevice device;
  return device;
}

namespace {

// Builds a random UUID of version 4 from 32 hex digits, in capitals and with dashes: 36 characters
// in all.
std::string newVendorIdentifier() {
  std::random_device random;
  std::uniform_int_distribution<int> nibble(0, 15);
  const char* digits = "0123456789ABCDEF";
  std::string out;
  for (int i = 0; i < 32; ++i) {
    // The dash goes in before digits 8, 12, 16 and 20, which gives groups of 8, 4, 4, 4 and 12.
    if (i == 8 || i == 12 || i == 16 || i == 20) out += '-';
    int value = nibble(random);
    if (i == 12) value = 4;                      // version 4
    // Keeps the two low random bits and sets the high ones to binary 10, so the digit is 8, 9, A
    // or B. A drawn 7 becomes 8 | 3 = 11, written as B.
    if (i == 16) value = 8 | (value & 3);        // the variant
    out += digits[value];
  }
  return out;
}

}  // namespace

std::string AnalyticsPhoneDevice::deviceID() const {
  auto executable = platform::NSBundle::mainBundle()->objectForInfoDictionaryKey("CFBundleExecutable");
  // The key decides which keychain item is read. If the executable name changes, the stored
  // identifier is no longer found and a new one is made.
  const std::string key = executable && executable->is_string() ? executable->get<std::string>() : "VantorHalvex";
  auto stored = AnalyticsKeyChainStore::load(key);
  // An item that is not a string, or is an empty one, counts as absent and is overwritten below.
  if (stored && stored->is_string() && !stored->get<std::string>().empty()) return stored->get<std::string>();
  const std::string made = newVendorIdentifier();
  AnalyticsKeyChainStore::save(key, made);
  return made;
}

std::string AnalyticsPhoneDevice::deviceModelOfMachine(const std::string& machine) {
  static const std::map<std::string, std::string> names = {
      {"iPhone1,1", "iPhone 1G"},        {"iPhone1,2", "iPhone 3G"},         {"iPhone2,1", "iPhone 3GS"},
      {"iPhone3,1", "iPhone 4"},         {"iPhone3,2", "Verizon iPhone 4"},  {"iPhone4,1", "iPhone 4S"},
      {"iPhone5,1", "iPhone 5"},         {"iPhone5,2", "iPhone 5"},          {"iPhone5,3", "iPhone 5C"},
      {"iPhone5,4", "iPhone 5C"},        {"iPhone6,1", "iPhone 5S"},         {"iPhone6,2", "iPhone 5S"},
      {"iPhone7,1", "iPhone 6 Plus"},    {"iPhone7,2", "iPhone 6"},          {"iPhone8,1", "iPhone 6s"},
      {"iPhone8,2", "iPhone 6s Plus"},   {"iPhone9,1", "iPhone 7"},          {"iPhone9,2", "iPhone 7 Plus"},
      {"iPad1,1", "iPad"},               {"iPad2,1", "iPad 2 (WiFi)"},       {"iPad2,2", "iPad 2 (GSM)"},
      {"iPad2,3", "iPad 2 (CDMA)"},      {"iPad2,4", "iPad 2 (32nm)"},       {"iPad2,5", "iPad mini (WiFi)"},
      {"iPad2,6", "iPad mini (GSM)"},    {"iPad2,7", "iPad mini (CDMA)"},    {"iPad3,1", "iPad 3(WiFi)"},
      {"iPad3,2", "iPad 3(CDMA)"},       {"iPad3,3", "iPad 3(4G)"},          {"iPad3,4", "iPad 4 (WiFi)"},
      {"iPad3,5", "iPad 4 (4G)"},        {"iPad3,6", "iPad 4 (CDMA)"},       {"iPad4,1", "iPad Air"},
      {"iPad4,2", "iPad Air"},           {"iPad4,3", "iPad Air"},            {"iPad5,3", "iPad Air 2"},
      {"iPad5,4", "iPad Air 2"},         {"iPad4,4", "iPad mini 2"},         {"iPad4,5", "iPad mini 2"},
      {"iPad4,6", "iPad mini 2"},        {"iPad4,7", "iPad mini 3"},         {"iPad4,8", "iPad mini 3"},
      {"iPad4,9", "iPad mini 3"},        {"i386", "Simulator"},              {"x86_64", "Simulator"},
  };
  // The match is exact, with no fallback by family: "iPhone9,1" is found, while "iPhone9,9" gets
  // the placeholder.
  const auto found = names.find(machine);
  return found == names.end() ? "AppleUnknow" : found->second;
}

std::string AnalyticsPhoneDevice::deviceModel() const {
  // An unknown machine model is looked up as an empty string, which is not in the table, so it
  // also ends as "AppleUnknow".
  return deviceModelOfMachine(platform::HostInfo::machineModel().value_or(""));
}

std::string AnalyticsPhoneDevice::language() const {
  const auto languages = platform::NSLocale::preferredLanguages();
  return languages.empty() ? std::string() : languages.front();
}

// Name and version are joined without a space, as in "iOS12.0".
std::string AnalyticsPhoneDevice::osVersion() const {
  const auto& device = platform::UIDevice::currentDevice();
  return device.systemName() + device.systemVersion();
}

std::string AnalyticsPhoneDevice::resolution() const {
  const auto& screen = platform::UIScreen::mainScreen();
  const auto bounds = screen.bounds();
  char text[64];
  // Bounds are in points, so they are multiplied by the scale: 375 by 667 at scale 2 gives
  // "750*1334". The casts drop any fraction. Two ints and the star fit easily into 64 characters.
  std::snprintf(text, sizeof text, "%d*%d", static_cast<int>(bounds.width() * screen.scale()),
                static_cast<int>(bounds.height() * screen.scale()));
  return text;
}
