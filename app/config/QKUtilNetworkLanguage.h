#pragma once

#include <memory>
#include <optional>
#include <string>

#include "transport/QKHttpClient.h"

namespace QKUtil {

// Network and language (QKUtilNetworkLanguage.cpp): synchronous, no lock,
// any thread. The language folder follows the "language" entry of the
// client configuration, read afresh on every call: 1 simplified Chinese,
// 2 English, 0 the system language; any other value means no folder, and
// then no short code and no InfoPlist text either.

// Yes when the zero IPv4 address is reachable without a connection having
// to be set up first; no when the system cannot tell.
bool connectedToNetwork();
// From the main bundle's preferred localisation: 0 "zh-Hans", 2 "zh-Hant",
// 3 "ja", 1 anything else.
long currentSystemLanguage();
// The main bundle's "<lang>.lproj" folder that the configuration selects;
// nothing when it selects none or the bundle lacks it.
std::optional<std::string> languageFilePath();
// "zh", "tw", "ja" or "en" by the folder; the English folder gives "tw"
// under the locale "zh-Hant_CN".
std::optional<std::string> currentLanguageShortening();
// The key's text in the table "InfoPlist" of the language folder, the key
// itself when the table lacks it.
std::optional<std::string> getLocalizedStringBy(const std::optional<std::string>& key);
// "zh" when the first preferred language starts with "zh", else "en".
std::string currentLanguageStr();
// Yes for the locales "zh_CN", "zh-Hans_US" and "zh-Hans_CN" only.
bool isChineseLanguage();

// What the transport reads from here: whether the device is online and the
// language's short code, the two above, and the configuration's
// "write_log_all". The app's wiring sets it on the facade at launch.
std::shared_ptr<QKHttpClient::Environment> makeTransportEnvironment();

}  // namespace QKUtil
