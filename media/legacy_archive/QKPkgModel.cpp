/*
 * Turns one server reply into a QKPkgModel and, on request, into the archive entries listed under
 * its "info". modelWithDictionary copies the known keys and keeps "info" as raw JSON, which
 * fileList parses anew at each call, so edits to returned entries do not reach the model.
 */
#include "media/legacy_archive/QKPkgModel.h"

#include "foundation/values/QKDictionaryHelper.h"
#include "media/model/QKPkgFileModel.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKPkgModel, platform::Object);

namespace {

bool truthOf(const Json& value) {
  return qk_boolWithAnyValue(value);
}

}  // namespace

std::shared_ptr<QKPkgModel> QKPkgModel::modelWithDictionary(const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto model = std::make_shared<QKPkgModel>();
  auto text = [&dictionary](const char* key) { return qk_stringValueForKey(dictionary, key, std::nullopt); };
  model->info_url = text("info_url");
  model->status = text("status");
  model->task_id = text("task_id");
  model->type = text("type");
  // An "info" of another shape is dropped here, and fileList then gives an empty list.
  if (auto info = dictionary.find("info"); info != dictionary.end() && info->is_object()) model->info = *info;
  model->host = text("host");
  model->pkg_t = text("pkg_t");
  return model;
}

std::vector<std::shared_ptr<QKPkgFileModel>> QKPkgModel::fileList() const {
  std::vector<std::shared_ptr<QKPkgFileModel>> files;
  if (!info || !info->is_object()) return files;
  const auto list = info->find("file_list");
  if (list == info->end() || !list->is_array()) return files;
  // The two flags belong to the whole archive, so they are read once and stamped on each entry.
  const bool virus = truthOf(info->value("has_virus", Json()));
  const bool encrypted = truthOf(info->value("is_encrypted", Json()));
  for (const auto& item : *list) {
    auto file = QKPkgFileModel::modelWithDictionary(item);
    if (!file) continue;
    file->isHasVirus = virus;
    file->isEncrypted = encrypted;
    // The entry's type works as a file flag: 0 reads as false and makes a folder, 1 makes a file.
    file->isDir = !truthOf(item.value("type", Json()));
    files.push_back(std::move(file));
  }
  return files;
}
