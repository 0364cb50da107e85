/*
 * Makes one setting item from a reply dictionary, leaving a field none or at its default where the
 * key is missing.
 */
#include "app/config/server/QKServerConfigItem.h"

#include "foundation/values/QKDictionaryHelper.h"

std::shared_ptr<QKServerConfigItem> QKServerConfigItem::itemWithDictionary(const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto item = std::make_shared<QKServerConfigItem>();
  item->configType = qk_integerValueForKey(dictionary, "config_type");
  item->configId = qk_stringValueForKey(dictionary, "config_id", std::nullopt);
  item->configName = qk_stringValueForKey(dictionary, "name", std::nullopt);
  auto values = dictionary.find("values");
  // Null is treated as missing, so configValue, when present, never holds a JSON null at its top
  // level.
  if (values != dictionary.end() && !values->is_null()) item->configValue = *values;
  return item;
}
