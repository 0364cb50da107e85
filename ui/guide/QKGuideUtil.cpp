#include "ui/guide/QKGuideUtil.h"

#include "foundation/util/QKUserDefaults.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSBundle.h"

std::string QKGuideUtil::currentBuildVersion() {
  auto value = platform::NSBundle::mainBundle()->objectForInfoDictionaryKey("CFBundleVersion");
  if (!value) return {};
  if (value->is_string()) return value->get<std::string>();
  if (value->is_number()) return value->dump();
  return {};
}

std::string QKGuideUtil::keyStringForSaveWithClass(const std::string& className,
                                                   const std::optional<std::string>& keyName,
                                                   const std::optional<std::string>& buildVersion) {
  return (keyName ? *keyName : className) + "_" + (buildVersion ? *buildVersion : "build_version_all");
}

bool QKGuideUtil::valueForKeyStringWithClass(const std::string& className,
                                             const std::optional<std::string>& keyName,
                                             const std::optional<std::string>& buildVersion) {
  return valueForKeyString(keyStringForSaveWithClass(className, keyName, buildVersion));
}

bool QKGuideUtil::valueForKeyString(const std::string& key) {
  // Read without a default, so that a read does not store the flag.
  auto stored = QKUserDefaults::qk_objectForKey(key);
  return stored && stored->is_boolean() ? stored->get<bool>()
                                        : (stored && stored->is_number() && stored->get<double>() != 0);
}

void QKGuideUtil::setValue(bool value, const std::string& className,
                           const std::optional<std::string>& keyName,
                           const std::optional<std::string>& buildVersion) {
  setValueForKeyString(value, keyStringForSaveWithClass(className, keyName, buildVersion));
}

void QKGuideUtil::setValueForKeyString(bool value, const std::string& key) {
  (void)QKUserDefaults::qk_setBool(value, key);
}
