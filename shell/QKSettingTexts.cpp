/*
 * Builds the filled texts of the settings screen and reads the quota from a user reply. The
 * localized texts go through qk_fillFormat, which walks the format once and takes the replacements
 * in order. The quota needs both counts from byteCount, or there is none.
 */
#include "shell/QKSettingTexts.h"

#include <charconv>

#include "foundation/util/QKUtil.h"
#include "platform/foundation/NSBundle.h"

std::string qk_fillFormat(std::string_view format, const std::vector<std::string>& texts) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size();) {
    const bool object = format.compare(i, 2, "%@") == 0;
    const bool number = format.compare(i, 3, "%lu") == 0;
    // "%lu/%lu" with "3" and "10" gives "3/10". An inserted text is not scanned again, so a
    // placeholder inside it stays as written.
    if ((object || number) && next < texts.size()) {
      out += texts[next++];
      i += object ? 2 : 3;
    } else {
      out += format[i++];
    }
  }
  return out;
}

std::string qk_mainTableText(const std::string& key, const std::vector<std::string>& texts) {
  auto bundle = platform::NSBundle::mainBundle();
  // Without a main bundle the key itself serves as the format.
  std::string format = bundle ? bundle->localizedStringForKey(key, std::string(), std::nullopt) : key;
  return qk_fillFormat(format, texts);
}

std::string qk_usingText(int64_t bytes) {
  return qk_mainTableText("Using%@", {QKUtil::resultSizeForBytes(bytes)});
}

std::string qk_bundleVersion() {
  auto bundle = platform::NSBundle::mainBundle();
  if (!bundle) return {};
  auto value = bundle->objectForInfoDictionaryKey("CFBundleVersion");
  if (!value) return {};
  if (value->is_string()) return value->get<std::string>();
  if (value->is_number_integer()) return std::to_string(value->get<long long>());
  return {};
}

namespace {

std::optional<int64_t> byteCount(const Json& user, const char* key) {
  auto it = user.find(key);
  if (it == user.end()) return std::nullopt;
  if (it->is_number_integer()) return it->get<int64_t>();
  if (!it->is_string()) return std::nullopt;
  const auto& text = it->get_ref<const std::string&>();
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be a number that fits: "12" counts, while "12a", the empty text and an
  // overflowing value give none.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<QKQuota> qk_quotaFromUserInfo(const std::optional<Json>& userInfo) {
  if (!userInfo || !userInfo->is_object()) return std::nullopt;
  auto used = byteCount(*userInfo, "used");
  auto total = byteCount(*userInfo, "quota");
  if (!used || !total) return std::nullopt;
  return QKQuota{*used, *total};
}
