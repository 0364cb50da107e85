#pragma once

#include <string>

#include "platform/foundation/Object.h"

// The one "User-Agent" of every request.
class QKUserAgentHelper : public platform::Object {
  QK_OBJECT(QKUserAgentHelper)

 public:
  // "QKClientIOS_<build>_<device model>_IOS<system version>", the build
  // being the main bundle's CFBundleVersion ("(null)" when it has none).
  static std::string userAgentString();
  // Nothing to prepare: the text is read afresh at each call.
  static void setup() {}
};
