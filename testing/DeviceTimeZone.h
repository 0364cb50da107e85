#pragma once

#include "platform/foundation/NSTimeZone.h"

namespace qktest {

// The device's time zone while the object lives; the process's own after.
class DeviceTimeZone {
 public:
  explicit DeviceTimeZone(const char* name) {
    platform::NSTimeZone::setSystemTimeZone(platform::NSTimeZone::timeZoneWithName(name));
  }
  ~DeviceTimeZone() { platform::NSTimeZone::setSystemTimeZone(nullptr); }
  DeviceTimeZone(const DeviceTimeZone&) = delete;
  DeviceTimeZone& operator=(const DeviceTimeZone&) = delete;
};

}  // namespace qktest
