/*
 * Reduces the selected language folder to "en" or "zh"; Japanese, or no folder at all, counts as
 * "zh".
 */
#include "app/config/QKUnityLanguage.h"

#include "app/config/QKUtilNetworkLanguage.h"

std::string QKUnity::SystemLanguage() {
  std::optional<std::string> path = QKUtil::languageFilePath();
  if (path && path->ends_with("en.lproj")) return "en";
  return "zh";
}

unsigned long QKUnity::currentLanguageType() {
  return SystemLanguage() == "en" ? 1 : 0;
}
