#pragma once

#include <string>

#include "platform/foundation/Object.h"

// The "User-Agent" the app sends outside the HTTP client.
class QKUserAgentHelper : public platform::Object {
  QK_OBJECT(QKUserAgentHelper)

 public:
  // "QKClientIOS_<build>_<device model>_IOS<system version>", the build
  // being the main bundle's CFBundleVersion ("(null)" when it has none).
  static std::string userAgentString();
};
