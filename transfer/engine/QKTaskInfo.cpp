/*
 * Turns a transfer record into its stored JSON dictionary and back, and derives a transfer's file
 * paths from the record's values. Reading runs from initWithAttributes through the configured
 * edition's reader to readShared; writing runs from objectToDictionary through a snapshot and the
 * edition's writer to writeShared. The editions differ only in op_type and error_message, so a
 * field survives a round trip only if both shared functions handle it. The path functions compute
 * from the fields alone, and the tag methods change the record under its lock.
 */
#include "transfer/engine/QKTaskInfo.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "app/framework/QKMEdition.h"
#include "files/model/QKArchiveEntryCopies.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKUnityLocalFilePaths.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "platform/foundation/AppDirectories.h"
#include "transfer/engine/QKLocalFileHelper.h"

namespace {

std::string textFor(const Json& attributes, const char* key) {
  return qk_stringValueForKey(attributes, key);
}

// The reader is chosen at compile time: int32_t takes the int reader, and every other type takes
// the long long reader with its result converted to T.
template <class T>
T numberFor(const Json& attributes, const char* key) {
  if constexpr (std::is_same_v<T, int32_t>) {
    return qk_intValueForKey(attributes, key);
  } else {
    return qk_longlongValueForKey(attributes, key);
  }
}

// A non-object yields the defaults. The task id is not among the keys read, so a caller has to set
// it separately.
QKTaskInfoFields readShared(const Json& attributes) {
  QKTaskInfoFields f;
  if (!attributes.is_object()) return f;
  f.direction = numberFor<int32_t>(attributes, "direction");
  f.fileSize = numberFor<int64_t>(attributes, "fileSize");
  f.total_transferred_bytes = numberFor<int64_t>(attributes, "total_transferred_bytes");
  f.path = textFor(attributes, "path");
  f.downloadPath = textFor(attributes, "downloadPath");
  f.localPath = textFor(attributes, "localPath");
  f.path_type = textFor(attributes, "path_type");
  f.from = textFor(attributes, "from");
  f.prefix_neid = textFor(attributes, "prefix_neid");
  f.neid = textFor(attributes, "neid");
  f.rev = textFor(attributes, "rev");
  f.version = textFor(attributes, "version");
  f.overwrite = numberFor<int32_t>(attributes, "overwrite");
  f.block_size = numberFor<int64_t>(attributes, "block_size");
  f.task_state = numberFor<int32_t>(attributes, "task_state");
  f.isDir = qk_boolValueForKey(attributes, "isDir");
  f.fileHash = textFor(attributes, "fileHash");
  f.parentTaskId = textFor(attributes, "parentTaskId");
  // Each array entry gives exactly one bit, even an unrecognised one, so bit n keeps describing
  // block n. A missing or non-array value leaves the bitmap unset, which differs from an empty
  // bitmap.
  if (auto bits = QKTaskInfo::objectOrNilForKey("fileBits", attributes); bits && bits->is_array()) {
    std::vector<bool> entries;
    entries.reserve(bits->size());
    for (const Json& entry : *bits) entries.push_back(qk_taskInfoBlockIsDone(entry));
    f.fileBits = std::move(entries);
  }
  // The writer stores "" when there is no tag list; that is not an array, so it reads back as no
  // list, while [] reads back as an empty list.
  if (auto tags = QKTaskInfo::objectOrNilForKey("subFileHashArray", attributes);
      tags && tags->is_array()) {
    std::vector<std::string> entries;
    for (const Json& tag : *tags) {
      // Tags are matched by text and not by position, so dropping a non-text entry shifts nothing
      // that matters.
      if (tag.is_string()) entries.push_back(tag.get<std::string>());
    }
    f.subFileHashArray = std::move(entries);
  }
  return f;
}

// ordered_json keeps insertion order, so the order of these statements is the stored key order.
// That is why op_type is written between subFileHashArray and fileBits instead of next to
// error_message.
nlohmann::ordered_json writeShared(const QKTaskInfoFields& f, bool withPrivateKeys) {
  auto decimal = [](int64_t value) { return std::to_string(value); };
  // Unsigned as the stored form always was ("%u").
  auto unsignedDecimal = [](int32_t value) { return std::to_string(static_cast<uint32_t>(value)); };
  nlohmann::ordered_json d = nlohmann::ordered_json::object();
  d["direction"] = unsignedDecimal(f.direction);
  d["fileSize"] = decimal(f.fileSize);
  d["total_transferred_bytes"] = decimal(f.total_transferred_bytes);
  d["path"] = f.path;
  d["downloadPath"] = f.downloadPath;
  d["localPath"] = f.localPath;
  d["path_type"] = f.path_type;
  d["from"] = f.from;
  d["prefix_neid"] = f.prefix_neid;
  d["neid"] = f.neid;
  d["rev"] = f.rev;
  d["version"] = f.version;
  d["overwrite"] = unsignedDecimal(f.overwrite);
  d["block_size"] = decimal(f.block_size);
  d["task_state"] = unsignedDecimal(f.task_state);
  // Stored as a JSON boolean, whereas the numbers around it are stored as decimal texts.
  d["isDir"] = f.isDir;
  d["fileHash"] = f.fileHash;
  d["parentTaskId"] = f.parentTaskId;
  if (f.subFileHashArray) {
    d["subFileHashArray"] = *f.subFileHashArray;
  } else {
    // The key is present even without a list, unlike fileBits, which is left out when unset.
    d["subFileHashArray"] = "";
  }
  if (withPrivateKeys) d["op_type"] = f.optionType;
  if (f.fileBits) {
    nlohmann::ordered_json bits = nlohmann::ordered_json::array();
    for (bool done : *f.fileBits) bits.push_back(done);
    d["fileBits"] = std::move(bits);
  }
  if (withPrivateKeys) {
    // The literal text "(null)" counts as no message and is stored as an empty text.
    d["error_message"] = f.error_message == "(null)" ? std::string() : f.error_message;
  }
  return d;
}

}  // namespace

// Numbers are compared as doubles, so 1 and 1.0 both match, while 2 does not. Texts must match
// exactly: "1" is done, "01" and "true" are not.
bool qk_taskInfoBlockIsDone(const Json& entry) {
  if (entry.is_boolean()) return entry.get<bool>();
  if (entry.is_number()) return entry.get<double>() == 1.0;
  if (entry.is_string()) return entry.get<std::string>() == "1";
  return false;
}

std::optional<std::string> QKTaskInfoFields::realDonwloadPath() const {
  // The space kind names exactly one folder below the root.
  if (path_type.empty() || path_type.find('/') != std::string::npos) return std::nullopt;
  auto model = std::make_shared<QKFileListModel>();
  model->pathType = path_type;
  model->filePath = path;
  // The model's version is touched only for a non-empty text, because its presence selects the
  // location: "/a/b.txt" lies under Documents/File without a version and under Documents/Visions
  // with version "3".
  if (!version.empty()) model->version = version;
  // From here on the local path hides the member of the same name, whose last use is in the model
  // above.
  auto path = QKUnity::localCopyPathWithFileModel(model);
  // An archive entry extracted to be viewed lands apart from a saved one
  // of the same path, which the session's end must not take with it.
  if (path && path_type == QKArchiveEntryCopies::kArchiveEntryPathType &&
      direction == kQKTransferDirectionPreview) {
    return QKArchiveEntryCopies::viewingPathOf(*path);
  }
  return path;
}

std::optional<std::string> QKTaskInfoFields::temporaryDownloadPath() const {
  // Only the existence of a location matters here; its text never enters the temporary name.
  if (!realDonwloadPath()) return std::nullopt;
  // Task ids are ours (UUID texts), but a stored one is read back from the
  // database: only one plain name may become a file name.
  const bool plain = !taskId.empty() && taskId.size() <= 128 && taskId != "." && taskId != ".." &&
                     taskId.find('/') == std::string::npos && taskId.find('\0') == std::string::npos;
  if (!plain) return std::nullopt;
  return (platform::AppDirectories::home() / QKTaskInfo::kTemporaryFolder /
          (taskId + QKTaskInfo::kTemporaryExtension))
      .string();
}

std::optional<std::string> QKTaskInfoFields::realLocalPath() const {
  return QKLocalFileHelper::currentLocalCameraImagePathWithOriginAbsoluteFilePath(localPath);
}

// Both parts count: the same hash under another neid is a different tag, and an empty neid gives
// "h_".
std::string QKTaskInfoFields::fileHashTag(const std::string& hash, const std::string& neid) {
  return hash + "_" + neid;
}

// Any edition other than VersionPublic is read as private. The edition is looked up on each call,
// not kept in the record.
std::shared_ptr<QKTaskInfo> QKTaskInfo::initWithAttributes(const std::optional<Json>& attributes) {
  if (!attributes || !attributes->is_object()) return std::make_shared<QKTaskInfo>();
  if (qkm_edition() == QKMEdition::VersionPublic) {
    return withFields(initWithAttributesVersionPublic(*attributes));
  }
  return withFields(initWithAttributesVersionPrivate(*attributes));
}

QKTaskInfoFields QKTaskInfo::initWithAttributesVersionPublic(const Json& attributes) {
  return readShared(attributes);
}

QKTaskInfoFields QKTaskInfo::initWithAttributesVersionPrivate(const Json& attributes) {
  QKTaskInfoFields f = readShared(attributes);
  // readShared has already returned defaults for a non-object; this check keeps the private keys
  // from being looked up in one when the reader is called directly.
  if (!attributes.is_object()) return f;
  f.optionType = textFor(attributes, "op_type");
  f.error_message = textFor(attributes, "error_message");
  return f;
}

nlohmann::ordered_json QKTaskInfo::objectToDictionary() const {
  // One snapshot gives values from a single moment and releases the lock before the JSON is built.
  const QKTaskInfoFields f = snapshot();
  if (qkm_edition() == QKMEdition::VersionPublic) return objectToDictionaryVersionPublic(f);
  return objectToDictionaryVersionPrivate(f);
}

nlohmann::ordered_json QKTaskInfo::objectToDictionaryVersionPublic(const QKTaskInfoFields& fields) {
  return writeShared(fields, false);
}

nlohmann::ordered_json QKTaskInfo::objectToDictionaryVersionPrivate(
    const QKTaskInfoFields& fields) {
  return writeShared(fields, true);
}

std::optional<Json> QKTaskInfo::objectOrNilForKey(const std::string& key, const Json& dictionary) {
  if (!dictionary.is_object()) return std::nullopt;
  auto found = dictionary.find(key);
  if (found == dictionary.end() || found->is_null()) return std::nullopt;
  return *found;
}

void QKTaskInfo::addSubFileHash(const std::string& hash, const std::string& neid) {
  if (hash.empty()) return;
  // The tag is built before update() so that the record's lock covers only the search and the
  // append.
  const std::string tag = QKTaskInfoFields::fileHashTag(hash, neid);
  update([&](QKTaskInfoFields& f) {
    if (!f.subFileHashArray) f.subFileHashArray.emplace();
    auto& tags = *f.subFileHashArray;
    // The linear search keeps the tags unique and in the order they were added.
    if (std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(tag);
  });
}

void QKTaskInfo::removesubFileHash(const std::string& hash, const std::string& neid) {
  const std::string tag = QKTaskInfoFields::fileHashTag(hash, neid);
  update([&](QKTaskInfoFields& f) {
    if (!f.subFileHashArray) return;
    auto& tags = *f.subFileHashArray;
    // Removing the last tag leaves an empty list, not an unset one, so the record is then stored
    // with [] instead of "".
    tags.erase(std::remove(tags.begin(), tags.end(), tag), tags.end());
  });
}
