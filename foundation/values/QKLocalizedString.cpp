#include "foundation/values/QKLocalizedString.h"

#include "platform/foundation/NSBundle.h"

namespace {

constexpr const char* kCustomTable = "CustomLocalizable";
// What the custom table answers for a key it lacks: no real text is this.
constexpr const char* kNotFound = "QKLocalStringsNotFoundValue";

}  // namespace

std::string QKUnity::getLocalizedString(const std::optional<std::string>& key) {
  auto bundle = platform::NSBundle::mainBundle();
  std::string custom = bundle->localizedStringForKey(key, kNotFound, kCustomTable);
  if (custom != kNotFound) return custom;
  return bundle->localizedStringForKey(key, "", std::nullopt);
}
