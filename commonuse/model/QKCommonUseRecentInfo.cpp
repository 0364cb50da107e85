/*
 * Turns one dictionary of the recent list into a record, reading the common fields first and then
 * branching on the type. A share link gets two more text fields, a picture group a list of file
 * models, and any other type one file model read from the same dictionary. Groups and single files
 * go through the same file reader, which shares no state with the record and can be called by
 * itself.
 */
#include "commonuse/model/QKCommonUseRecentInfo.h"

#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKStringHelper.h"

namespace {

// Keeps an absent key as none, so that the record can tell it from a value that was sent.
std::optional<std::string> recentTextIfPresent(const Json& dictionary, const char* key) {
  if (!qk_containsObjectForKey(dictionary, key)) return std::nullopt;
  return qk_stringValueForKey(dictionary, key);
}

}  // namespace

std::shared_ptr<QKCommonUseRecentInfo> QKCommonUseRecentInfo::recentInfoWithDictionary(
    const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto info = std::make_shared<QKCommonUseRecentInfo>();
  info->recentId = recentTextIfPresent(dictionary, "recent_id");
  info->deliveryURL = recentTextIfPresent(dictionary, "deliveryUrl");
  info->deliveryDescription = recentTextIfPresent(dictionary, "deliverydescription");
  info->pathName = recentTextIfPresent(dictionary, "path");
  info->subFilesCount = qk_integerValueForKey(dictionary, "count");
  // A text that is no full date leaves createTime unset, as "2024" does.
  if (auto created = recentTextIfPresent(dictionary, "recent_createtime")) {
    info->createTime = qk_dateWithISOFormatString(*created);
  }
  info->type = qk_integerValueForKey(dictionary, "fileType");
  // The type decides which fields stay unset: a link gets no file model even when its dictionary
  // has a "neid".
  if (info->type == kShareLinkType) {
    info->deliveryFileName = recentTextIfPresent(dictionary, "deliveryfilename");
    info->deliveryCreatorName = recentTextIfPresent(dictionary, "deliverycreator");
  } else if (info->type == kPictureGroupType) {
    const Json* pictures = qk_arrayValueForKey(dictionary, "subContent");
    if (pictures && pictures->is_array() && !pictures->empty()) {
      std::vector<std::shared_ptr<QKFileListModel>> files;
      for (const Json& picture : *pictures) {
        auto file = fileModelWithRecentInfoDictionary(picture);
        // An element that is no dictionary still takes its place as an empty model, so positions
        // match the reply and the list holds no null.
        files.push_back(file ? file : std::make_shared<QKFileListModel>());
      }
      info->subFiles = std::move(files);
    }
  } else {
    info->fileModel = fileModelWithRecentInfoDictionary(dictionary);
  }
  return info;
}

std::shared_ptr<QKFileListModel> QKCommonUseRecentInfo::fileModelWithRecentInfoDictionary(
    const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto file = std::make_shared<QKFileListModel>();
  // Unlike recentTextIfPresent this yields a string for an absent key too, so the fields set with
  // it are not left as none.
  auto text = [&](const char* key) { return qk_stringValueForKey(dictionary, key); };
  file->prefix_neid = text("prefix_neid");
  file->from = text("from");
  file->filePath = text("path");
  // The name gets the whole path, such as "/a/b.txt", not just its last part.
  file->fileName = text("path");
  // Kept both as text and as a flag: "true" sets the flag, "0" does not.
  const std::string deleted = text("is_deleted");
  file->is_deleted = Json(deleted);
  file->deleted = qk_boolValue(deleted);
  file->has_docs_lock = text("has_docs_lock");
  file->isDir = qk_boolValueForKey(dictionary, "is_dir");
  file->is_Shared = qk_boolValueForKey(dictionary, "is_shared");
  file->neid = text("neid");
  file->folderType = qk_integerValueForKey(dictionary, "folder_dc_type");
  file->fileVersion = text("rev");
  file->authable = qk_boolValueForKey(dictionary, "authable");
  file->region_id = text("region_id");
  file->pathType = text("path_type");
  file->access_mode = text("access_mode");
  // A lock by nobody (0, "0") reads as no lock.
  file->lock_uid = Json(qk_integerValueForKey(dictionary, "lock_uid") != 0 ? text("lock_uid") : std::string());
  file->rev_index = qk_integerValueForKey(dictionary, "rev_index");
  file->delivery_code = text("delivery_code");
  // The size is kept twice: 2048 gives the text "2048" here and the number 2048 below.
  file->fileSize = text("bytes");
  file->fileBytes = qk_integerValueForKey(dictionary, "bytes");
  file->filehash = text("hash");
  file->createTime = text("recent_createtime");
  file->isVirus = qk_boolValueForKey(dictionary, "isvirus");
  file->is_bookmark = text("is_bookmark");
  file->bookmarkId = text("bookmark_id");
  file->nsid = text("nsid");
  file->parentId = text("pid");
  // Keeps the whole dictionary as JSON text, so that keys not read here can still be recovered by
  // parsing it.
  file->snapShot = dictionary.dump();
  file->protection_status = text("protection_status");
  file->wpsOnlineEditingEnable = qk_boolValueForKey(dictionary, "is_open_wps_edit");
  file->wpsCanOnlineEditing = qk_boolValueForKey(dictionary, "support_edit");
  file->previewEnable = qk_boolValueForKey(dictionary, "support_preview");
  return file;
}
