// JSON replies and the typed readers every feature reads them with.
#include <vector>

#include "foundation/values/QKDataHelper.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "fuzz/FuzzTarget.h"

namespace qk_fuzz::json {

// Reads every entry of every dictionary with each reader, without recursion.
void readAll(const Json& top) {
  std::vector<const Json*> pending{&top};
  while (!pending.empty()) {
    const Json* value = pending.back();
    pending.pop_back();
    if (value->is_array()) {
      for (const Json& item : *value) pending.push_back(&item);
      continue;
    }
    if (!value->is_object()) continue;
    for (const auto& [key, item] : value->items()) {
      (void)qk_boolValueForKey(*value, key);
      (void)qk_intValueForKey(*value, key);
      (void)qk_unsignedIntegerValueForKey(*value, key);
      (void)qk_doubleValueForKey(*value, key);
      (void)qk_floatValueForKey(*value, key);
      (void)qk_numberValueForKey(*value, key);
      (void)qk_stringValueForKey(*value, key);
      (void)qk_arrayValueForKey(*value, key);
      (void)qk_dictionaryValueForKey(*value, key);
      pending.push_back(&item);
    }
    (void)qk_allKeysSorted(*value);
  }
}

void fuzzOne(const uint8_t* data, size_t size) {
  std::optional<Json> value = qk_jsonObject(text(data, size));
  if (value != qk_toJsonObject(std::vector<uint8_t>(data, data + size))) {
    fail("the text and the bytes of one reply read differently");
  }
  if (!value) return;
  readAll(*value);
  // What was read writes back to a text that reads the same.
  std::optional<std::string> written = qk_jsonString(*value);
  if (!written) return;
  if (qk_jsonObject(*written) != value) fail("written JSON reads back differently");
}

}  // namespace qk_fuzz::json

QK_FUZZ_TARGET(json, qk_fuzz::json::fuzzOne)
