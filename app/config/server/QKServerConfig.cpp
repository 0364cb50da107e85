/*
 * Turns the setting dictionaries of a configuration reply into a QKServerConfig. Control runs from
 * configResponseWithHttpResponse, which finds the array under "content", to configWithConfigDics,
 * which makes an item of each dictionary and hands it to applySetting. That picks the field by the
 * setting's name and converts the value, so one switch may arrive as a boolean, a number or a
 * text. Settings are applied in reply order; an unknown name changes no field, though its item is
 * kept.
 */
#include "app/config/server/QKServerConfig.h"

#include <cctype>
#include <charconv>
#include <string_view>

#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "server/requests/QKSessionResponses.h"

namespace {

// The platform's integer reading of a text: leading white space, a sign,
// then digits; anything else ends it, and nothing read is 0. Saturates.
int64_t integerOfText(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  size_t end = at;
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  if (end == at) return 0;
  uint64_t magnitude = 0;
  auto [ptr, error] = std::from_chars(text.data() + at, text.data() + end, magnitude);
  (void)ptr;
  // The magnitude is held unsigned and tested before the sign is put on. -9223372036854775808 has
  // the magnitude 2^63, one above kMax, so it takes the branch below and still comes out as the
  // exact minimum.
  constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  if (error == std::errc::result_out_of_range || magnitude > kMax) {
    return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  }
  return negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
}

int64_t integerOf(const Json* value) {
  if (!value) return 0;
  if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
  if (value->is_number_integer()) return value->get<int64_t>();
  if (value->is_number_unsigned()) {
    uint64_t n = value->get<uint64_t>();
    return n > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
               ? std::numeric_limits<int64_t>::max()
               : static_cast<int64_t>(n);
  }
  if (value->is_number_float()) {
    double d = value->get<double>();
    // Only NaN differs from itself. It and the values from 2^63 outwards are taken out first,
    // because casting a double that does not fit int64_t is undefined behaviour.
    if (!(d == d)) return 0;
    if (d >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (d <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
  }
  if (value->is_string()) return integerOfText(value->get<std::string>());
  return 0;
}

bool boolOf(const Json* value) {
  if (!value) return false;
  if (value->is_string()) return qk_platformBoolValue(value->get<std::string>());
  // A fraction is tested before integerOf could cut it off: 0.5 is true here, while integerOf
  // would make it 0.
  if (value->is_number_float()) return value->get<double>() != 0;
  return integerOf(value) != 0;
}

// The setting's value: the first element of an array (none for an empty
// one), the value itself otherwise.
const Json* valueOf(const std::optional<Json>& configValue) {
  if (!configValue) return nullptr;
  if (configValue->is_array()) return configValue->empty() ? nullptr : &configValue->front();
  return &*configValue;
}

void applySetting(QKServerConfig& config, const QKServerConfigItem& item) {
  if (!item.configName) return;
  const std::string& name = *item.configName;
  const Json* value = valueOf(item.configValue);
  const bool isArray = item.configValue && item.configValue->is_array();
  if (name == "delivery_need_pwd") {
    config.deliveryNeedPassword = boolOf(value);
  } else if (name == "delivery_max_valid") {
    config.deliveryMaxValid = integerOf(value);
    config.deliveryMasValidReadableString =
        QKServerConfig::readableLimitWithDays(config.deliveryMaxValid);
  } else if (name == "security_delivery") {
    // This link type and redazevude_delivery below count only when the value came as an array, but
    // they differ otherwise. A bare value turns this one off and leaves the other as it was; this
    // one takes any non-zero number, the other exactly 1, so [2] enables only this one.
    config.secureDeliveryEnabled = isArray && integerOf(value) != 0;
  } else if (name == "console_virus_file_download") {
    config.virusFileDownload = boolOf(value);
  } else if (name == "redazevude_delivery") {
    if (isArray) config.redazEvudeDeliveryEnabled = integerOf(value) == 1;
  } else if (name == "vanhal_domain") {
    config.currentDomain = value ? qk_safeStringWithAnyValue(*value) : std::string();
  }
}

}  // namespace

std::shared_ptr<QKServerConfig> QKServerConfig::configWithConfigDics(const Json& configDics) {
  auto config = std::make_shared<QKServerConfig>();
  if (!configDics.is_array()) return config;
  std::vector<std::shared_ptr<QKServerConfigItem>> items;
  for (const Json& dictionary : configDics) {
    auto item = QKServerConfigItem::itemWithDictionary(dictionary);
    if (!item) continue;
    // Applied before the move below, which leaves item null. An item without a name is still kept
    // in the list, though it sets nothing.
    applySetting(*config, *item);
    items.push_back(std::move(item));
  }
  config->configItems = std::move(items);
  return config;
}

std::string QKServerConfig::readableLimitWithDays(int64_t days) {
  std::string period;
  if (days < 365) {
    // One has a text of its own: the tables carry no plural forms.
    period = QKUnity::stringWithObjectFormat(QKUnity::getLocalizedString(days == 1 ? "one day" : "some days"),
                                             std::to_string(days));
  } else {
    // Whole years, the rest cut off: 400 days give 1 and the "one year" text, 730 give 2 and "some
    // years".
    const auto years = static_cast<int64_t>(static_cast<double>(days) / 365.0);
    period = QKUnity::stringWithObjectFormat(QKUnity::getLocalizedString(years == 1 ? "one year" : "some years"),
                                             std::to_string(years));
  }
  return QKUnity::stringWithObjectFormat(
      QKUnity::getLocalizedString("Exceed the enterprise validity"), period);
}

std::shared_ptr<HttpResponse> QKServerConfig::configResponseWithHttpResponse(
    const HttpResponse& response) {
  auto typed = std::make_shared<QKConfigResponse>();
  typed->setHttpResponse(response);
  const Json* content =
      qk_arrayValueForKey(typed->responseObject ? &*typed->responseObject : nullptr, "content");
  // A null Json stands in for missing content. It is no array, so configItems stays none, whereas
  // an empty array gives an empty list.
  typed->config = configWithConfigDics(content ? *content : Json());
  return typed;
}
