/*
 * Answers questions about the network and the language from the system, the main bundle and the
 * client configuration. languageFilePath is the centre of the language part: it turns the
 * configured number into a folder, from which the short code and the InfoPlist text are derived.
 * currentLanguageStr and isChineseLanguage bypass the configuration and look at the preferred
 * languages and the locale. No result is kept here, so a changed setting shows on the next call.
 */
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <string_view>

#include <netinet/in.h>
#include <sys/socket.h>

#include "app/config/QKConfig.h"
#include "app/config/QKUtilNetworkLanguage.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSLocale.h"
#include "platform/foundation/SCNetworkReachability.h"
#include "transport/QKHttpClient.h"

namespace {

using platform::SCNetworkReachability;

// The platform's integer reading of a text: leading white space, an optional
// sign, then decimal digits up to the first other character; 0 when there
// are none; clamped to 32 bits.
int32_t intValueOf(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  // At most one sign is taken: "-3" steps past the minus, while "+-1" stops at the second sign and
  // reads as 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  // One above the largest positive value, so that a negative text can still reach -2147483648.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Clamping at each digit keeps the product far from 64-bit overflow however long the text is.
    // "4294967297" stops at 2147483648 and is returned as 2147483647.
    value = std::min(value * 10 + (text[i] - '0'), kLimit);
  }
  if (negative) return static_cast<int32_t>(-value);
  return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

// The language choice of the client configuration; no configuration reads
// as 0, the system language.
int32_t configuredLanguage() {
  std::shared_ptr<QKConfigInfoModel> config = QKConfig::getInfoFromXMLConfig();
  if (!config || !config->lang) return 0;
  return intValueOf(*config->lang);
}

}  // namespace

bool QKUtil::connectedToNetwork() {
  sockaddr_storage storage{};
  storage.ss_family = AF_INET;
  auto reachability =
      SCNetworkReachability::createWithAddress(reinterpret_cast<const sockaddr*>(&storage));
  if (!reachability) return false;
  std::optional<SCNetworkReachability::Flags> flags = reachability->getFlags();
  if (!flags) return false;
  constexpr auto kMask =
      SCNetworkReachability::kReachable | SCNetworkReachability::kConnectionRequired;
  // Reachable must be set and connection-required clear; other flags, such as the cellular one,
  // are masked out and do not matter.
  return (*flags & kMask) == SCNetworkReachability::kReachable;
}

long QKUtil::currentSystemLanguage() {
  std::vector<std::string> preferred = platform::NSBundle::mainBundle()->preferredLocalizations();
  std::string first = preferred.empty() ? std::string() : preferred.front();
  // These are the bundle's own localisation names, not the user's language tags, so "ja-JP"
  // arrives as "ja" and whole names can be compared.
  if (first == "zh-Hans") return 0;
  if (first == "zh-Hant") return 2;
  if (first == "ja") return 3;
  return 1;
}

std::optional<std::string> QKUtil::languageFilePath() {
  const char* folder = nullptr;
  switch (configuredLanguage()) {
    case 1:
      folder = "zh-Hans";
      break;
    case 2:
      folder = "en";
      break;
    case 0:
      // The two numberings differ: 2 is English in the configuration but traditional Chinese here.
      switch (currentSystemLanguage()) {
        case 0:
          folder = "zh-Hans";
          break;
        case 2:
          folder = "zh-Hant";
          break;
        case 3:
          folder = "ja";
          break;
        default:
          folder = "en";
      }
      break;
    default:
      // An unknown choice does not fall back to the system language; the short code and the
      // InfoPlist text are then empty as well.
      return std::nullopt;
  }
  return platform::NSBundle::mainBundle()->pathForResource(folder, "lproj");
}

std::optional<std::string> QKUtil::currentLanguageShortening() {
  std::optional<std::string> path = languageFilePath();
  if (!path) return std::nullopt;
  // The path is matched by its ending, and "zh-Hans.lproj" does not end with "zh.lproj", so both
  // need a test.
  if (path->ends_with("zh.lproj") || path->ends_with("zh-Hans.lproj")) return "zh";
  if (path->ends_with("zh-Hant.lproj")) return "tw";
  if (path->ends_with("ja.lproj")) return "ja";
  if (path->ends_with("en.lproj")) {
    return platform::NSLocale::currentLocale()->localeIdentifier() == "zh-Hant_CN" ? "tw" : "en";
  }
  return std::nullopt;
}

std::optional<std::string> QKUtil::getLocalizedStringBy(const std::optional<std::string>& key) {
  std::optional<std::string> path = languageFilePath();
  if (!path) return std::nullopt;
  // Opening the folder as a bundle of its own ties the lookup to the configured language instead
  // of the system's choice.
  auto bundle = platform::NSBundle::bundleWithPath(*path);
  if (!bundle) return std::nullopt;
  return bundle->localizedStringForKey(key, std::nullopt, "InfoPlist");
}

std::string QKUtil::currentLanguageStr() {
  std::vector<std::string> languages = platform::NSLocale::preferredLanguages();
  // Only the first entry counts, and the prefix covers tags such as "zh-CN" and "zh-Hant-TW".
  if (!languages.empty() && languages.front().starts_with("zh")) return "zh";
  return "en";
}

bool QKUtil::isChineseLanguage() {
  std::string identifier = platform::NSLocale::currentLocale()->localeIdentifier();
  return identifier == "zh_CN" || identifier == "zh-Hans_US" || identifier == "zh-Hans_CN";
}

namespace {

// What the transport reads of the device, the language and the configuration.
class QKUtilTransportEnvironment final : public QKHttpClient::Environment {
 public:
  bool connectedToNetwork() override { return QKUtil::connectedToNetwork(); }
  std::optional<std::string> currentLanguageShortening() override {
    return QKUtil::currentLanguageShortening();
  }
  bool isWriteLogAll() override {
    // Read on each call, so a changed setting reaches the transport without a new environment; no
    // configuration means no.
    std::shared_ptr<QKConfigInfoModel> config = QKConfig::getInfoFromXMLConfig();
    return config && config->isWriteLogAll;
  }
};

}  // namespace

std::shared_ptr<QKHttpClient::Environment> QKUtil::makeTransportEnvironment() {
  return std::make_shared<QKUtilTransportEnvironment>();
}
