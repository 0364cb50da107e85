#pragma once

#include <optional>
#include <string>

// The shown-once flags of guide-tip lists in the standard user defaults.
class QKGuideUtil {
 public:
  // The bundle's "CFBundleVersion", "" when absent.
  static std::string currentBuildVersion();
  // "<key name or class name>_<build version or build_version_all>".
  static std::string keyStringForSaveWithClass(const std::string& className,
                                               const std::optional<std::string>& keyName,
                                               const std::optional<std::string>& buildVersion);
  static bool valueForKeyStringWithClass(const std::string& className,
                                         const std::optional<std::string>& keyName,
                                         const std::optional<std::string>& buildVersion);
  static bool valueForKeyString(const std::string& key);
  static void setValue(bool value, const std::string& className,
                       const std::optional<std::string>& keyName,
                       const std::optional<std::string>& buildVersion);
  static void setValueForKeyString(bool value, const std::string& key);
};
