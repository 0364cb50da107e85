#pragma once

#include <string>

// The device facts the analytics records carry, read anew on every call.
// Main thread (they read the screen and the device).
class AnalyticsPhoneDevice {
 public:
  static AnalyticsPhoneDevice& singleton();

  std::string deviceIDType() const { return "sn"; }
  // Kept in the keychain under the app's executable name; a new vendor
  // identifier when none is there.
  std::string deviceID() const;
  std::string deviceId() const { return deviceID(); }
  std::string deviceModel() const;
  std::string language() const;
  std::string osVersion() const;
  std::string manuFacture() const { return "Apple"; }
  // Pixels of the main screen, "750*1334".
  std::string resolution() const;

  // The marketing name of a machine identifier; "AppleUnknow" for one not
  // in the table.
  static std::string deviceModelOfMachine(const std::string& machine);
};
