/*
 * Joins the main bundle's build with the current device's model and system version, keeping no
 * copy between calls.
 */
#include "transport/QKUserAgentHelper.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NSBundle.h"
#include "platform/ui/UIDevice.h"

namespace {

// A value as the platform's "%@" prints it.
std::string formatted(const std::optional<Json>& value) {
  if (!value || value->is_null()) return "(null)";
  // Returned bare, since dump() would add quotes: "3.2.1" prints as 3.2.1.
  if (value->is_string()) return value->get<std::string>();
  return value->dump();
}

}  // namespace

std::string QKUserAgentHelper::userAgentString() {
  auto build = platform::NSBundle::mainBundle()->objectForInfoDictionaryKey("CFBundleVersion");
  const auto& device = platform::UIDevice::currentDevice();
  return "QKClientIOS_" + formatted(build) + "_" + device.model() + "_IOS" + device.systemVersion();
}
