/*
 * Turns one entry dictionary of a package listing into a model, leaving the flags at false.
 */
#include "media/model/QKPkgFileModel.h"

#include "foundation/values/QKDictionaryHelper.h"

std::shared_ptr<QKPkgFileModel> QKPkgFileModel::modelWithDictionary(const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto entry = std::make_shared<QKPkgFileModel>();
  auto text = [&dictionary](const char* key) {
    return qk_stringValueForKey(dictionary, key, std::nullopt);
  };
  // Checked by hand so that a missing or null size stays unset and is not mistaken for a file of 0
  // bytes.
  if (auto bytes = dictionary.find("bytes"); bytes != dictionary.end() && !bytes->is_null()) {
    entry->bytes = qk_integerValueForKey(dictionary, "bytes");
  }
  entry->dl_url = text("dl_url");
  entry->extract_url = text("extract_url");
  entry->preview_url = text("preview_url");
  entry->mime_type = text("mime_type");
  entry->meta_url = text("meta_url");
  entry->path = text("path");
  if (auto type = dictionary.find("type"); type != dictionary.end() && !type->is_null()) {
    // Copied as raw JSON without conversion, so whoever reads it must handle the value's type.
    entry->type = *type;
  }
  entry->pkgExtractPassword = text("pkgExtractPassword");
  return entry;
}
