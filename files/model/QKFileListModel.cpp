/*
 * Builds file records from the sources the app meets (server entries, JSON dictionaries, package
 * and extract listings, exchange files and tasks) and answers what a record is: its type word,
 * icon, deletion, lock, team and access mode. Where the editions differ, the unsuffixed method
 * asks qkm_edition() and forwards to its VersionPublic or VersionPrivate twin, so both twins need
 * attention when a rule changes. Server values with a loose type stay in the record as JSON and
 * are interpreted by the query methods, not while the record is filled. Metadata that arrives
 * later is matched by neid off the main queue and written to the records on it.
 */
#include "files/model/QKFileListModel.h"

#include <concepts>
#include <limits>
#include <type_traits>
#include <memory>
#include <utility>

#include "app/framework/QKMEdition.h"
#include "approvals/model/QKFileExchange.h"
#include "files/model/QKEntry.h"
#include "files/model/QKFileIconHelper.h"
#include "files/model/QKFilePathText.h"
#include "files/model/QKPriviligeHelper.h"
#include "files/model/QKUnityFileIcons.h"
#include "foundation/util/QKUnity.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKFormEncoding.h"
#include "foundation/values/QKStringHelper.h"
#include "foundation/values/QKStringValidators.h"
#include "media/model/QKPackageModel.h"
#include "media/model/QKPkgFileModel.h"
#include "platform/foundation/Dispatch.h"
#include "transport/Entry.h"

namespace {

using Record = std::shared_ptr<QKFileListModel>;

// A reply value in its text form; none when the reply had none.
std::optional<std::string> textOf(const std::optional<Json>& value) {
  if (!value || value->is_null()) return std::nullopt;
  return qk_safeStringWithAnyValue(*value);
}

// The truth value of a flag sent as a boolean, a number or a text ("1",
// "true", "yes"); none, null, arrays and dictionaries are no.
bool truthOf(const Json& value) {
  return qk_boolWithAnyValue(value);
}
bool truthOf(const std::optional<Json>& value) {
  return value && truthOf(*value);
}

// Tells a missing key (none) from a key sent as null (a JSON null); rawAt and textAt fold the two
// together afterwards. A reply that is no dictionary reads as one without keys, so callers need no
// check of their own.
std::optional<Json> valueAt(const Json& dictionary, const char* key) {
  if (!dictionary.is_object()) return std::nullopt;
  auto found = dictionary.find(key);
  if (found == dictionary.end()) return std::nullopt;
  return *found;
}

// A present, non-null value as received; none otherwise.
std::optional<Json> rawAt(const Json& dictionary, const char* key) {
  std::optional<Json> value = valueAt(dictionary, key);
  if (value && value->is_null()) return std::nullopt;
  return value;
}

std::optional<std::string> textAt(const Json& dictionary, const char* key) {
  return textOf(valueAt(dictionary, key));
}

// The first of two keys that the dictionary holds.
std::optional<Json> firstPresent(const Json& dictionary, const char* key, const char* fallback) {
  // Presence decides, not content: for {"access_mode": null, "accessMode": 3} the result is none,
  // because the first key exists and the second is then not consulted.
  if (dictionary.is_object() && dictionary.contains(key)) return rawAt(dictionary, key);
  return rawAt(dictionary, fallback);
}

// A share-link code sent as a text or as a list of codes (its first one).
std::optional<std::string> codeOf(const std::optional<Json>& value) {
  if (value && value->is_array()) {
    // An empty list has no first element to read, so it counts as no code at all.
    if (value->empty()) return std::nullopt;
    return textOf(value->front());
  }
  return textOf(value);
}

// Reads the keys that the two dictionary constructors share; each of them adds its own edition's
// keys afterwards. It assigns its fields whether or not the keys exist, so it belongs on a new
// record, where a missing key cannot wipe out a value.
void fillCommonDictionaryFields(QKFileListModel& model, const Json& dictionary) {
  // The name holds the whole path here, not its last component, and filePath repeats it. Code that
  // shows the name has to shorten it itself.
  model.fileName = textAt(dictionary, "path");
  model.filePath = model.fileName;
  // Kept as JSON, number or text, since accessModeValue() and isOutOfShared() each interpret the
  // raw value differently.
  model.access_mode = firstPresent(dictionary, "access_mode", "accessMode");
  model.filehash = textAt(dictionary, "hash");
  model.fileVersion = textAt(dictionary, "rev");
  model.rev_index = qk_integerValueForKey(dictionary, "rev_index", 0);
  model.fileSize = textAt(dictionary, "bytes");
  model.pathType = textAt(dictionary, "path_type");
  model.createTime = textAt(dictionary, "modified");
  model.from = textAt(dictionary, "from");
  model.prefix_neid = textAt(dictionary, "prefix_neid");
  model.neid = textAt(dictionary, "neid");
  model.lock_uid = rawAt(dictionary, "lock_uid");
  model.bookmarkId = textAt(dictionary, "bookmark_id");
}

// A field of an entry as a record takes it: copied from an entry the
// caller keeps, moved out of one handed over (Entry is const in the one
// case, not in the other).
template <class T>
const T& entryField(const T& field) {
  return field;
}
// For a const field both overloads fit and the const one wins as the more specialised, so this one
// takes only fields that can be changed. The result is a mere cast; the field is emptied once
// something is constructed or assigned from it. Read a field through entryField only once per
// entry, and take any check or second use of it beforehand.
template <class T>
T&& entryField(T& field) {
  return std::move(field);
}

// A value kept as sent, read as a text: a text itself (taken over when
// the entry is), anything else as textOf reads it.
template <class Value>
std::optional<std::string> entryText(Value& value) {
  // Constness of the optional carries over to the JSON inside it, so the type of Value alone
  // settles at compile time whether the text is copied or moved. A text skips the conversion that
  // numbers and other kinds go through in textOf.
  if (value && value->is_string()) {
    if constexpr (std::is_const_v<Value>) {
      return value->template get_ref<const std::string&>();
    } else {
      return std::move(value->template get_ref<std::string&>());
    }
  }
  return textOf(value);
}

// What both editions take of an entry alike. `Source` is Entry or const
// Entry.
template <class Source>
void fillRecordFromEntry(QKFileListModel& model, Source& entry) {
  // A null team is left out, so the record keeps its initial team_id instead of holding a JSON
  // null.
  if (entry.teamId && !entry.teamId->is_null()) model.team_id = entryField(*entry.teamId);
  model.filePath = entryField(entry.path);
  // Copied from the record and not from the entry: when the entry was handed over, the line above
  // has already moved its path away.
  model.fileName = model.filePath;
  model.access_mode = entryField(entry.accessMode);
  // Without a size fileSize stays as it was, so an unknown size does not turn into "0". The number
  // is only read, which leaves entry.bytes usable for fileBytes later.
  if (entry.bytes) model.fileSize = std::to_string(*entry.bytes);
  model.filehash = entryField(entry.fileHash);
  model.fileVersion = entryField(entry.rev);
  model.rev_index = entry.rev_index.value_or(0);
  model.pathType = entryField(entry.path_type);
  model.createTime = entryField(entry.modified);
  model.from = entryText(entry.from);
  model.prefix_neid = entryField(entry.prefix_neid);
  model.neid = entryField(entry.neid);
  model.is_bookmark = entryField(entry.is_bookmark);
  model.bookmarkId = entryField(entry.bookmarkId);
  model.isDir = entry.isDir;
  model.is_Shared = entry.isShared;
  if (entry.total_size) model.totalFile = std::to_string(*entry.total_size);
  if (entry.lock_uid && !entry.lock_uid->is_null()) model.lock_uid = entryField(*entry.lock_uid);
  model.creator = entryField(entry.creator);
  model.updator = entryField(entry.updator);
  model.authable = entry.authable;
}

// The path of a component under a folder: "/a" under "/", "/x/a" under "/x"
// or "/x/"; the folder alone for no component, the component alone under "".
std::string appendingPathComponent(std::string_view folder, std::string_view component) {
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  while (!component.empty() && component.front() == '/') component.remove_prefix(1);
  while (!component.empty() && component.back() == '/') component.remove_suffix(1);
  // A component made only of slashes has been stripped to nothing and ends here as well. For "/x/"
  // and "/a/b/" the loops leave "/x" and "a/b", which join to "/x/a/b". The folder "/" survives
  // its loop because that stops at one character, and then gets no second slash.
  if (component.empty()) return std::string(folder);
  if (folder.empty()) return std::string(component);
  std::string path(folder);
  if (path.back() != '/') path += '/';
  return path.append(component);
}

// The text of a value as the public cloud formats it: "(null)" for none.
std::string formattedText(const std::optional<Json>& value) {
  // The placeholder is an ordinary non-empty text, so testing the field for a value does not
  // reveal that the entry had none. Public records built from a dictionary hold none in the same
  // fields, so code that reads them meets both forms.
  std::optional<std::string> text = textOf(value);
  return text ? *text : std::string("(null)");
}
// The same of an entry's text (Entry::Text, const or not).
template <class Text>
requires std::same_as<std::remove_const_t<Text>, Entry::Text> std::string formattedEntryText(
    Text& text) {
  return text ? std::string(entryField(*text)) : std::string("(null)");
}

// Pairs each item with the records whose neid has the same text form, then hands every pair to
// `apply`. With record ids "5", "7", "5" and items for "5" and "9", the first item changes records
// 0 and 2 and the second changes nothing. The call returns before any record has changed; callers
// that need the result wait for `block`.
template <class Apply>
void combine(const Json& sourceArray,
             const std::vector<Record>& dataArray,
             QKFileListModel::CombineCompletion block,
             Apply apply) {
  // The ids are read here, on the caller's (main) queue; the matching runs
  // on a queue of this call's own, so that two merges are not ordered
  // against each other; the records change only back on the main queue, so
  // that a list on screen is never written from another thread.
  std::vector<std::string> neids;
  neids.reserve(dataArray.size());
  for (const Record& record : dataArray) {
    // A null record still takes a slot, so that neids[i] and records[i] keep speaking of the same
    // record.
    neids.push_back(record ? qk_safeStringWithAnyValue(record->neid) : std::string());
  }
  std::shared_ptr<platform::DispatchQueue> queue =
      platform::DispatchQueue::serial("com.vantorhalvex.files.combine");
  // Anything but an array becomes an empty list. The work then still runs to its end, so the
  // completion is called even when there is nothing to merge.
  Json items = sourceArray.is_array() ? sourceArray : Json::array();
  // The task owns copies of the items and of the record pointers, so the caller may drop its own
  // lists at once and the records stay alive until the merge is done. It is mutable because its
  // captures are moved on into the main-queue task.
  queue->async([items = std::move(items), neids = std::move(neids), records = dataArray,
                block = std::move(block), apply, queue]() mutable {
    // Matches are kept as an index and an item and not applied on the spot, since this thread must
    // not write to a record.
    std::vector<std::pair<size_t, Json>> changes;
    for (const Json& item : items) {
      if (!item.is_object() || !item.contains("neid")) continue;
      const std::string neid = qk_safeStringWithAnyValue(item["neid"]);
      for (size_t i = 0; i < neids.size(); ++i) {
        // There is no early exit after a match, because several records may share an id. Null
        // records are skipped here, which is what allows the main-queue task to dereference
        // records[index] unchecked.
        if (records[i] && neids[i] == neid) changes.emplace_back(i, item);
      }
    }
    // The queue goes with the last task, released on the main thread: a
    // serial queue released on its own thread would wait for itself.
    platform::runOnMain([records = std::move(records), changes = std::move(changes),
                         block = std::move(block), apply, queue = std::move(queue)]() {
      // Changes run in the order of the items, so of two items with the same id the later one has
      // the last word. The completion comes after all of them and receives the records in the
      // caller's order, null ones included.
      for (const auto& [index, item] : changes) apply(*records[index], item);
      if (block) block(true, records);
    });
  });
}

}  // namespace

// Type words and icons -------------------------------------------------------

std::string QKFileListModel::fileType() const {
  if (qkm_edition() == QKMEdition::VersionPublic) return fileTypeVersionPublic();
  // Lent for the call only, so that a record not held by a shared pointer
  // answers too.
  return QKUnity::fileTypeWithFileModel(
      std::shared_ptr<const QKFileListModel>(std::shared_ptr<const QKFileListModel>(), this));
}

// For a folder, a team wins over a share: team_id "12" with is_Shared set gives "team", while
// team_id "0" with is_Shared set gives "share". For a file, a path that is a web address gives
// "delivery", and otherwise the word is the name's extension. The icon choice builds on these
// words, so changing one changes the icon too.
std::string QKFileListModel::fileTypeVersionPublic() const {
  if (isDir) {
    const std::string team =
        team_id && !team_id->is_null() ? qk_safeStringWithAnyValue(*team_id) : std::string();
    if (team != "0" && !team.empty()) return "team";
    return is_Shared ? "share" : "file";
  }
  if (!fileName) return "";
  if (qk_isWebURL(filePath.value_or(""))) return "delivery";
  return std::string(qk_platformPathExtension(*fileName));
}

namespace {

// The public cloud's folder icons; none for an unknown data centre.
constexpr QKFileIconHelper::PublicFolderTable kPublicFolderIcons = {{
    {"folder_teamnormal", "folder_share", "folder_normal"},
    {"folder_localteam", "folder_localshare", "folder_local"},
    {"folder_overseasteam", "folder_expediteshare", "folder_expedite"},
    {"folder_fusion_team", "folder_fusion_share", "folder_fusion_person"},
    {"", "", ""},
}};

}  // namespace

std::string QKFileListModel::fileIcon() const {
  if (qkm_edition() == QKMEdition::VersionPublic) return fileIconVersionPublic();
  // The pointer shares ownership with nothing and does not keep the record alive. The helper may
  // use it during the call, but must not store it.
  return QKFileIconHelper::localFileIconNameWithFileModel(
      std::shared_ptr<const QKFileListModel>(std::shared_ptr<const QKFileListModel>(), this));
}

// Turns the type word into an icon name: if getImageUrl gives "abc" for it, the icon is "abc_80".
// A folder ignores that result and takes its word from the folder table.
std::string QKFileListModel::fileIconVersionPublic() const {
  const std::string name = fileName.value_or("");
  if (QKUnity::isImageType(name)) return "default";
  const std::string type = fileTypeVersionPublic();
  std::string icon;
  if (QKUnity::is3DNumber(type)) {
    icon = QKUnity::isSecondPath3DFile(name) ? "3d_80" : "other_80";
  } else {
    // No word and an empty word end alike in "other_80", so a file of an unknown type still gets
    // an icon and never the bare suffix "_80".
    const std::string word = QKUnity::getImageUrl(type).value_or("");
    icon = word.empty() ? "other_80" : word + "_80";
  }
  return isDir ? QKFileIconHelper::publicFolderWord(*this, kPublicFolderIcons) : icon;
}

// State -----------------------------------------------------------------------

bool QKFileListModel::isDeleted() const {
  // Without an edition neither rule can be preferred, so control leaves the switch and a mark of
  // either kind counts as deleted.
  switch (qkm_edition()) {
    case QKMEdition::VersionPrivate:
      return isDeletedVersionPrivate();
    case QKMEdition::VersionPublic:
      return isDeletedVersionPublic();
    case QKMEdition::None:
      break;
  }
  return isDeletedVersionPrivate() || isDeletedVersionPublic();
}

bool QKFileListModel::isDeletedVersionPrivate() const {
  return deleted;
}

// Two sources count: the state set locally in fileState and the flag kept from the server in
// is_deleted. The plain `deleted` field plays no part here.
bool QKFileListModel::isDeletedVersionPublic() const {
  if (fileState == kFileStateDeleted) return true;
  return truthOf(is_deleted);
}

void QKFileListModel::setDeleted(bool flag) {
  // The public rule does not read `deleted`, so the call is a no-op in that edition; a caller
  // there cannot mark a record deleted through it.
  if (qkm_edition() == QKMEdition::VersionPublic) return;
  deleted = flag;
}

// Folds the ways of saying "not locked" into none: no value, null and the number 0. Other values
// come back as stored, with their JSON type, so callers must be ready for a number or a text.
std::optional<Json> QKFileListModel::lockUid() const {
  if (!lock_uid || lock_uid->is_null()) return std::nullopt;
  if (lock_uid->is_number() && lock_uid->get<double>() == 0) return std::nullopt;
  return lock_uid;
}

int32_t QKFileListModel::accessModeValue() const {
  if (!access_mode) return 0;
  // A mask the server cannot mean (negative, or beyond 32 bits) grants
  // nothing rather than every bit a saturated or wrapped value would set.
  const int64_t mask = qk_longlongValueForKey(Json{{"v", *access_mode}}, "v", 0);
  // The largest mask let through is 2147483647. A value of 4294967295 or -1 gives 0, and so does a
  // record without an access mode, so a caller cannot tell a rejected mask from a missing one.
  if (mask < 0 || mask > std::numeric_limits<int32_t>::max()) return 0;
  return static_cast<int32_t>(mask);
}

bool QKFileListModel::isTeam() const {
  if (!team_id || team_id->is_null()) return false;
  // "0" is the server's own "no team" (the folder kinds read it so too).
  if (team_id->is_string()) return !qk_isEmptyWithString(*team_id) && *team_id != "0";
  // Numbers and booleans are read as a flag. This matters for public dictionary records, whose
  // team_id is filled from "is_team" and may hold no id at all.
  return truthOf(*team_id);
}

// Looks at the raw value and not at accessModeValue(): a number such as -1, which that method
// turns into 0, does not count as out of shared here. A missing access mode does.
bool QKFileListModel::isOutOfShared() const {
  if (access_mode && access_mode->is_number()) return access_mode->get<double>() == 0;
  return qk_isEmptyWithString(access_mode);
}

bool QKFileListModel::canComment() const {
  return QKPriviligeHelper::canCommentWithModel(
      std::shared_ptr<const QKFileListModel>(std::shared_ptr<const QKFileListModel>(), this));
}

std::map<std::string, std::string> QKFileListModel::attributeMapDictionary() {
  return {{"fileName", "path"},
          {"filePath", "path"},
          {"isDir", "is_dir"},
          {"createTime", "modified"},
          {"fileSize", "bytes"}};
}

// The record does not store the result, so a caller that needs the same id twice has to keep it.
std::string QKFileListModel::getGuid() const {
  return qk_stringWithUUID();
}

// Comparison ------------------------------------------------------------------

bool QKFileListModel::isEqualToFileModel(
    const std::shared_ptr<const QKFileListModel>& other) const {
  // Compares content as well as place, so a new version at the same path is a different file. A
  // field missing on both sides counts as equal, which makes two empty records equal to each
  // other.
  return other && filePath == other->filePath && fileName == other->fileName &&
         filehash == other->filehash && fileVersion == other->fileVersion;
}

// Compares identity and not content: a record keeps matching after its path, hash or version has
// changed. An object of another class, or null, fails the cast and is unequal. Ids are compared in
// their text form.
bool QKFileListModel::isEqualToTheFileModel(
    const std::shared_ptr<const platform::Object>& other) const {
  auto record = std::dynamic_pointer_cast<const QKFileListModel>(other);
  return record && qk_safeStringWithAnyValue(neid) == qk_safeStringWithAnyValue(record->neid) &&
         qk_safeStringWithAnyValue(pathType) == qk_safeStringWithAnyValue(record->pathType);
}

bool QKFileListModel::isSameWithTheFileModel(
    const std::shared_ptr<const QKFileListModel>& other) const {
  // Unlike isEqualToFileModel, a missing path type or path does not match another missing one, so
  // records that lack either are not the same as anything.
  return other && pathType && pathType == other->pathType && filePath &&
         filePath == other->filePath;
}

// Only the direct parent qualifies: "/x" is the parent of "/x/a" but not of "/x/a/b", whose path
// without its last component is "/x/a". Both records must lie in the same path type, since equal
// paths of different types are different places.
bool QKFileListModel::isParentForFileModel(
    const std::shared_ptr<const QKFileListModel>& other) const {
  return other && pathType && pathType == other->pathType && isDir && filePath && other->filePath &&
         QKFilePathText::deletingLastComponent(*other->filePath) == *filePath;
}

// Constructors ----------------------------------------------------------------

std::shared_ptr<QKFileListModel> QKFileListModel::convertFileListModelByEntry(
    const std::shared_ptr<const Entry>& entry) {
  if (qkm_edition() == QKMEdition::VersionPublic) {
    return convertFileListModelByEntryVersionPublic(entry);
  }
  return convertFileListModelByEntryVersionPrivate(entry);
}

namespace {

// Returns null for an entry with restricted access, so callers that build lists must be ready to
// leave it out.
template <class Source>
Record publicRecordOfEntry(Source& entry) {
  // Tested before any field is taken, so an entry that is handed over and refused keeps its
  // contents.
  if (truthOf(entry.access_restriction)) return nullptr;
  auto model = std::make_shared<QKFileListModel>();
  fillRecordFromEntry(*model, entry);
  model->delivery_code = entryText(entry.deliveryCode);
  model->region_id = formattedEntryText(entry.region_id);
  model->access_restriction = formattedText(entry.access_restriction);
  model->folder_dc_type = formattedEntryText(entry.folder_dc_type);
  model->has_docs_lock = entryField(entry.has_docs_lock);
  model->utime = entryField(entry.utime);
  model->is_deleted = entryField(entry.isDeleted);
  return model;
}

template <class Source>
Record privateRecordOfEntry(Source& entry) {
  auto model = std::make_shared<QKFileListModel>();
  fillRecordFromEntry(*model, entry);
  // Private records hold an empty text instead of none for neid, and the line below does the same
  // for nsid.
  if (!model->neid) model->neid = "";
  model->nsid = entry.nsid ? entryField(entry.nsid) : std::string();
  model->delivery_code = codeOf(entry.deliveryCode);
  model->protection_status = entryField(entry.protection_status);
  model->creatorId = entryField(entry.creator_uid);
  if (entry.dir_type) model->dir_type = *entry.dir_type;
  model->deleted = truthOf(entry.isDeleted);
  // Sets the second mark too, so that isDeletedVersionPublic() gives the same answer for this
  // record.
  if (model->deleted) model->is_deleted = "1";
  // The numeric twin of fileSize. A missing size is 0 here while fileSize stays unset, so only
  // fileSize can tell an unknown size from an empty file.
  model->fileBytes = entry.bytes.value_or(0);
  model->mimeType = entryField(entry.mime_type);
  model->snapShot = entryField(entry.snapShot);
  model->isGroupDir = entry.isGroupDir;
  model->groupUserRole = entry.groupUserRole;
  model->groupId = entryField(entry.groupId);
  model->wpsOnlineEditingEnable = entry.wpsOnlineEditingEnable;
  model->wpsCanOnlineEditing = entry.wpsCanOnlineEditing;
  model->previewEnable = entry.previewEnable;
  model->parentId = entryField(entry.pid);
  return model;
}

}  // namespace

// Inside the function `entry` is a plain non-const object, so the templates take it as Entry and
// move its texts out. The overload for a shared pointer passes a const Entry through the same
// templates and copies. After this call the caller should not rely on the fields of its entry.
std::shared_ptr<QKFileListModel> QKFileListModel::convertFileListModelByEntry(Entry&& entry) {
  if (qkm_edition() == QKMEdition::VersionPublic) return publicRecordOfEntry(entry);
  return privateRecordOfEntry(entry);
}

std::shared_ptr<QKFileListModel> QKFileListModel::convertFileListModelByEntryVersionPublic(
    const std::shared_ptr<const Entry>& entry) {
  // No entry gives null here, whereas the private twin below gives an empty record. Code that
  // serves both editions has to handle null.
  return entry ? publicRecordOfEntry(*entry) : nullptr;
}

std::shared_ptr<QKFileListModel> QKFileListModel::convertFileListModelByEntryVersionPrivate(
    const std::shared_ptr<const Entry>& entry) {
  return entry ? privateRecordOfEntry(*entry) : std::make_shared<QKFileListModel>();
}

std::shared_ptr<QKFileListModel> QKFileListModel::fileListModelWithDictionary(
    const Json& dictionary) {
  if (qkm_edition() == QKMEdition::VersionPublic) {
    return fileListModelWithDictionaryVersionPublic(dictionary);
  }
  return fileListModelWithDictionaryVersionPrivate(dictionary);
}

std::shared_ptr<QKFileListModel> QKFileListModel::fileListModelWithDictionaryVersionPublic(
    const Json& dictionary) {
  // Gives null for anything but a dictionary; the private twin returns an empty record in that
  // case.
  if (!dictionary.is_object()) return nullptr;
  auto model = std::make_shared<QKFileListModel>();
  fillCommonDictionaryFields(*model, dictionary);
  // Only a flag is sent, and it is stored where an id would otherwise stand. It is enough for
  // isTeam(), but is not to be taken for the team's id.
  if (std::optional<Json> team = rawAt(dictionary, "is_team")) model->team_id = *team;
  model->delivery_code = textAt(dictionary, "delivery_code");
  model->isDir = truthOf(valueAt(dictionary, "is_dir"));
  model->is_Shared = truthOf(firstPresent(dictionary, "is_shared", "isShared"));
  model->folder_dc_type = textAt(dictionary, "folder_dc_type");
  model->access_restriction = textAt(dictionary, "access_restriction");
  model->region_id = textAt(dictionary, "region_id");
  model->has_docs_lock = textAt(dictionary, "has_docs_lock");
  // The bookmark's id doubles as the mark that the file is bookmarked, as in the public merge
  // below, so both fields have to change together.
  model->is_bookmark = textAt(dictionary, "bookmark_id");
  model->is_deleted = rawAt(dictionary, "is_deleted");
  model->isVirus = truthOf(valueAt(dictionary, "isvirus"));
  return model;
}

std::shared_ptr<QKFileListModel> QKFileListModel::fileListModelWithDictionaryVersionPrivate(
    const Json& dictionary) {
  auto model = std::make_shared<QKFileListModel>();
  if (!dictionary.is_object()) return model;
  fillCommonDictionaryFields(*model, dictionary);
  if (std::optional<Json> team = rawAt(dictionary, "teamId")) model->team_id = *team;
  model->delivery_code = codeOf(valueAt(dictionary, "deliveryCode"));
  model->isDir = truthOf(valueAt(dictionary, "isDir"));
  model->is_Shared = truthOf(valueAt(dictionary, "isShared"));
  model->is_bookmark = textAt(dictionary, "is_bookmark");
  model->deleted = qk_boolValueForKey(dictionary, "is_deleted", false);
  model->creatorId = textAt(dictionary, "creator_uid");
  // Only a dictionary that holds the key changes dir_type; otherwise the record's initial value
  // stays and is not overwritten with 0.
  if (dictionary.contains("dir_type")) {
    model->dir_type = qk_integerValueForKey(dictionary, "dir_type", 0);
  }
  model->nsid = textAt(dictionary, "nsid");
  model->isGroupDir = truthOf(valueAt(dictionary, "is_group"));
  // The fallback is -1 so that a missing role stays distinct from a role sent as 0.
  model->groupUserRole = qk_integerValueForKey(dictionary, "group_role", -1);
  model->groupId = textAt(dictionary, "group_id");
  // Keeps the entire reply as JSON text, including keys that no field of the record takes up.
  model->snapShot = qk_jsonString(dictionary);
  model->protection_status = textAt(dictionary, "protection_status");
  return model;
}

std::shared_ptr<QKFileListModel> QKFileListModel::convertToFileModelFromQKEntry(
    const std::shared_ptr<const QKEntry>& entry) {
  auto model = std::make_shared<QKFileListModel>();
  if (!entry) return model;
  model->pathType = entry->path_type;
  model->from = entry->from;
  model->prefix_neid = entry->prefix_neid;
  model->neid = entry->neid;
  model->fileName = entry->path;
  model->filePath = entry->path;
  // The folder flag arrives as text and has to be parsed; an entry without one counts as a file.
  model->isDir = entry->isFolder && qk_platformBoolValue(*entry->isFolder);
  return model;
}

std::shared_ptr<QKFileListModel> QKFileListModel::fileListModelWithDlDic(const Json& dictionary) {
  auto model = std::make_shared<QKFileListModel>();
  model->pathType = "extract";
  // Only the last component is kept, and filePath gets the same short text, so the item's place
  // inside the package cannot be read from this record.
  model->fileName = QKFilePathText::lastComponent(qk_stringValueForKey(dictionary, "path"));
  model->filePath = model->fileName;
  model->pkgExtractUrl = textAt(dictionary, "dlUrl");
  // A true "type" means a folder here, while fileModelWithExtractDictionaryInfo takes type 0 as
  // the folder. The dictionaries of the two methods cannot be exchanged, and their keys for the
  // address differ as well.
  model->isDir = truthOf(valueAt(dictionary, "type"));
  model->fileSize = qk_stringValueForKey(dictionary, "bytes");
  model->fileState = kFileStateTransferItem;
  return model;
}

// The type selects address and kind together: 0 is a folder with its metadata address, 1 is a file
// with its download address. Another type gives a file record with neither address nor filehash.
std::shared_ptr<QKFileListModel> QKFileListModel::fileModelWithExtractModel(
    const std::shared_ptr<const QKExtractModel>& extract) {
  auto model = std::make_shared<QKFileListModel>();
  model->pathType = "extract";
  if (!extract) return model;
  model->extractUniqueId = extract->uniqueId;
  std::optional<std::string> address;
  if (extract->type == 0) address = extract->metaUrlString;
  if (extract->type == 1) address = extract->downloadUrlString;
  if (extract->type == 0 || extract->type == 1) {
    model->extractDownloadUrlString = address;
    // Only tells entries apart; any stable hash of the address will do.
    uint64_t hash = 1469598103934665603ULL;
    // The filehash here stands for the address and says nothing about the file's content. Overflow
    // in the multiplication is intended and well defined for an unsigned type. A missing address
    // leaves the starting value, so entries without one share the same hash.
    for (unsigned char c : address.value_or("")) hash = (hash ^ c) * 1099511628211ULL;
    model->filehash = std::to_string(hash);
  }
  model->fileName = QKFilePathText::lastComponent(extract->relativePath.value_or(""));
  // Unlike the name, the path keeps all folders of the relative path: "a/b.txt" gives the name
  // "b.txt" and the path "a/b.txt".
  model->filePath = extract->relativePath;
  model->isDir = extract->type == 0;
  model->fileSize = std::to_string(extract->bytes);
  return model;
}

std::shared_ptr<QKFileListModel> QKFileListModel::fileModelWithExtractDictionaryInfo(
    const Json& dictionary) {
  auto model = std::make_shared<QKFileListModel>();
  model->extractUniqueId = qk_stringValueForKey(dictionary, "entry_id");
  model->extractDownloadUrlString = textAt(dictionary, "dl_url");
  model->fileName = QKFilePathText::lastComponent(qk_stringValueForKey(dictionary, "path"));
  model->filePath = model->fileName;
  // The key must be tested first: the number's fallback is 0, the very value for a folder, so
  // without the test a dictionary lacking "type" would become a folder.
  model->isDir = dictionary.is_object() && dictionary.contains("type") &&
                 qk_integerValueForKey(dictionary, "type", 0) == 0;
  model->fileSize = qk_stringValueForKey(dictionary, "bytes");
  return model;
}

std::shared_ptr<QKFileListModel> QKFileListModel::fileListModelWithPkgFileModel(
    const std::shared_ptr<const QKPkgFileModel>& item) {
  auto model = std::make_shared<QKFileListModel>();
  model->pathType = "extract";
  model->fileState = kFileStateTransferItem;
  if (!item) return model;
  model->fileName = item->path;
  model->filePath = item->path;
  model->isDir = item->isDir;
  std::optional<std::string> address = item->dl_url;
  // Only a folder's address is extended, and on a copy, so the package item is unchanged. The
  // parameter is joined with "&", so dl_url has to carry a query already: "u?k=1" becomes
  // "u?k=1&with_child=false".
  if (item->isDir && address) {
    *address += "&with_child=false";
    // An empty password adds no parameter. Files get no password in the address; for them it
    // travels only in pkgExtractPassword, which is set for folders too.
    if (!qk_isEmptyWithString(item->pkgExtractPassword)) {
      qk_appendFormPair(*address, "password", *item->pkgExtractPassword);
    }
  }
  model->pkgExtractUrl = address;
  model->pkgExtractPassword = item->pkgExtractPassword;
  // An unknown size is an empty text, which keeps it apart from a real size of "0".
  model->fileSize = item->bytes ? std::to_string(*item->bytes) : std::string();
  return model;
}

std::shared_ptr<QKFileListModel> QKFileListModel::fileListModelWithExchangeFile(
    const std::shared_ptr<const QKExchangeFile>& file) {
  auto model = std::make_shared<QKFileListModel>();
  if (!file) return model;
  model->fileName = file->path;
  model->filePath = file->path;
  model->pathType = file->pathType;
  model->neid = file->neid;
  model->nsid = file->nsid;
  model->prefix_neid = file->prefixNeid;
  model->isDir = file->isDir && qk_platformBoolValue(*file->isDir);
  // The guard keeps the record's initial dir_type when the exchange file carries none; access_mode
  // below is treated alike.
  if (file->dirType) model->dir_type = qk_integerValue(*file->dirType);
  model->createTime = file->localModifyTime;
  if (file->accessMode) model->access_mode = *file->accessMode;
  model->from = file->from;
  model->filehash = file->fileHash;
  model->fileVersion = file->rev;
  model->wpsOnlineEditingEnable = file->wpsOnlineEditingEnable;
  model->wpsCanOnlineEditing = file->wpsCanOnlineEditing;
  model->previewEnable = file->previewEnable;
  return model;
}

std::shared_ptr<QKFileListModel> QKFileListModel::fileListModelWithFileExchangeTask(
    const std::shared_ptr<const QKFileExchangeTask>& task) {
  auto model = std::make_shared<QKFileListModel>();
  // Set before the null check, so even a record without a task is a folder.
  model->isDir = true;
  if (!task) return model;
  // Without a receive path the record has neither name nor path. With "/in" and the content "a"
  // both are "/in/a"; with no content they are the receive folder itself.
  if (task->receivePath) {
    model->filePath =
        appendingPathComponent(*task->receivePath, task->exchangeContent.value_or(""));
    model->fileName = model->filePath;
  }
  // Any non-zero sender namespace gives "self" and only zero gives "ent".
  model->pathType = task->senderNamespace != 0 ? "self" : "ent";
  model->neid = task->snapshotNeid;
  model->nsid = task->snapshotNsid;
  return model;
}

std::shared_ptr<QKFileListModel> QKFileListModel::fileListModelWithDeliveryDic(
    const Json& dictionary) {
  auto model = std::make_shared<QKFileListModel>();
  // This path type is separate from the type word "delivery", which fileTypeVersionPublic()
  // derives from a web address in filePath.
  model->pathType = "delivery";
  model->fileName = textAt(dictionary, "path");
  model->filePath = model->fileName;
  model->deliveryDownloadUrl = textAt(dictionary, "download_url");
  model->isDir = truthOf(valueAt(dictionary, "is_dir"));
  model->filehash = textAt(dictionary, "hash");
  model->fileSize = qk_stringValueForKey(dictionary, "bytes");
  return model;
}

// Copies ----------------------------------------------------------------------

void QKFileListModel::setValueWithAnotherFileModel(const QKFileListModel& other) {
  // Overwrites a chosen list of fields in place, so that holders of this record see the new
  // values. Values missing in the other record clear those here. Fields not listed, such as
  // snapShot, isVirus, region_id and pkgExtractUrl, keep what this record had, and a new field
  // takes part only once it is added by hand.
  if (&other == this) return;
  team_id = other.team_id;
  fileName = other.fileName;
  filePath = other.filePath;
  access_mode = other.access_mode;
  fileSize = other.fileSize;
  filehash = other.filehash;
  fileVersion = other.fileVersion;
  rev_index = other.rev_index;
  pathType = other.pathType;
  createTime = other.createTime;
  from = other.from;
  prefix_neid = other.prefix_neid;
  neid = other.neid;
  delivery_code = other.delivery_code;
  is_bookmark = other.is_bookmark;
  bookmarkId = other.bookmarkId;
  isDir = other.isDir;
  is_Shared = other.is_Shared;
  totalFile = other.totalFile;
  lock_uid = other.lock_uid;
  creatorId = other.creatorId;
  dir_type = other.dir_type;
  deleted = other.deleted;
  is_deleted = other.is_deleted;
  nsid = other.nsid;
  fileState = other.fileState;
  mimeType = other.mimeType;
  fileBytes = other.fileBytes;
  isGroupDir = other.isGroupDir;
  groupUserRole = other.groupUserRole;
  groupId = other.groupId;
}

std::shared_ptr<QKFileListModel> QKFileListModel::qk_copy() const {
  // The generic copy: every field, the local ones too.
  auto copy = std::make_shared<QKFileListModel>();
  // Assigns only the base part that holds the fields, so a field added to QKFileListModelFields is
  // copied without a change here, while one declared directly in QKFileListModel would be missed.
  static_cast<QKFileListModelFields&>(*copy) = *this;
  return copy;
}

// Merge of extra metadata -----------------------------------------------------

void QKFileListModel::combineSourceArray(const Json& sourceArray,
                                         const std::vector<Record>& dataArray,
                                         CombineCompletion block) {
  if (qkm_edition() == QKMEdition::VersionPublic) {
    return combineSourceArrayVersionPublic(sourceArray, dataArray, std::move(block));
  }
  combineSourceArrayVersionPrivate(sourceArray, dataArray, std::move(block));
}

void QKFileListModel::combineSourceArrayVersionPublic(const Json& sourceArray,
                                                      const std::vector<Record>& dataArray,
                                                      CombineCompletion block) {
  combine(sourceArray, dataArray, std::move(block), [](QKFileListModel& model, const Json& item) {
    // An item is taken as the full truth for these fields: a key it lacks clears the bookmark or
    // the comment count and resets isVirus to false. Records that no item matches keep their
    // values.
    model.bookmarkId = textAt(item, "bookmark_id");
    model.is_bookmark = model.bookmarkId;
    model.comment_num = textAt(item, "comment_num");
    model.isVirus = truthOf(valueAt(item, "isvirus"));
  });
}

void QKFileListModel::combineSourceArrayVersionPrivate(const Json& sourceArray,
                                                       const std::vector<Record>& dataArray,
                                                       CombineCompletion block) {
  combine(sourceArray, dataArray, std::move(block), [](QKFileListModel& model, const Json& item) {
    // Here too a missing key resets its field, to false or 0. The count goes to commentsNumber as
    // a number, whereas the public merge stores a text in comment_num, so readers must choose the
    // field by edition.
    model.isCloudEdit = truthOf(valueAt(item, "beingEdited"));
    model.commentsNumber = qk_integerValueForKey(item, "comentsnum", 0);
  });
}
