/*
 * Reads one entry table of an archive listing into a model, key by key.
 */
#include "media/model/QKPackageModel.h"

#include "foundation/values/QKDictionaryHelper.h"

std::shared_ptr<QKExtractModel> QKExtractModel::modelWithDictionary(const Json& dictionary) {
  // Anything but an object, JSON null included, gives a null pointer, so callers must check the
  // result.
  if (!dictionary.is_object()) return nullptr;
  auto entry = std::make_shared<QKExtractModel>();
  // The nullopt default keeps an absent text distinct from an empty one.
  entry->uniqueId = qk_stringValueForKey(dictionary, "entry_id", std::nullopt);
  entry->relativePath = qk_stringValueForKey(dictionary, "path", std::nullopt);
  entry->downloadUrlString = qk_stringValueForKey(dictionary, "dl_url", std::nullopt);
  entry->previewUrlString = qk_stringValueForKey(dictionary, "preview_url", std::nullopt);
  entry->metaUrlString = qk_stringValueForKey(dictionary, "meta_url", std::nullopt);
  entry->type = qk_integerValueForKey(dictionary, "type");
  entry->bytes = qk_integerValueForKey(dictionary, "bytes");
  return entry;
}
