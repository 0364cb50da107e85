/*
 * Turns decoded server JSON into data centre records. The array reader passes each element through
 * the single-record reader, so a malformed element costs only itself.
 */
#include "files/model/QKDcModel.h"

#include "foundation/values/QKDictionaryHelper.h"

std::shared_ptr<QKDcModel> QKDcModel::modelWithDictionary(const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto model = std::make_shared<QKDcModel>();
  // The nullopt fallback keeps an absent key distinct from an empty text.
  model->alias = qk_stringValueForKey(dictionary, "alias", std::nullopt);
  model->dcId = qk_stringValueForKey(dictionary, "id", std::nullopt);
  return model;
}

std::optional<std::vector<std::shared_ptr<QKDcModel>>> QKDcModel::modelsWithArray(
    const Json& array) {
  if (!array.is_array()) return std::nullopt;
  std::vector<std::shared_ptr<QKDcModel>> models;
  for (const Json& element : array) {
    if (auto model = modelWithDictionary(element)) models.push_back(std::move(model));
  }
  return models;
}
