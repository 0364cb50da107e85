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

std::string QKUnity::stringWithObjectFormat(std::string_view format, std::string_view argument) {
  std::string text;
  bool used = false;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == '%') {
        text += '%';
        ++i;
        continue;
      }
      if (format[i + 1] == '@' && !used) {
        text += argument;
        used = true;
        ++i;
        continue;
      }
    }
    text += format[i];
  }
  return text;
}
