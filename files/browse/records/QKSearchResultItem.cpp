/*
 * Turns the JSON of a search reply into a page of hits with their labels, and turns hits into
 * file-list records. A reply passes from responseWithHttpResponse through resultWithJSON and
 * readPage to read, which fills one hit by walking a shared table of fields with the running
 * edition's keys. The published key maps come from the same table, so reading and mapping agree on
 * a field's key. A file record starts from the fields common to both editions, and then the
 * edition's own are added. Virus flags arrive in a separate list, are matched to hits by neid on a
 * serial queue and are written to the hits on the main queue.
 */
#include "files/browse/records/QKSearchResultItem.h"

#include <atomic>
#include <map>
#include <utility>

#include "app/framework/QKMEdition.h"
#include "files/browse/records/QKSearchResult.h"
#include "files/browse/records/QKSearchResultLabel.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Json.h"

namespace search_records {

using Item = QKSearchResultItem;
using Reader = void (*)(Item&, const Json& object, const std::string& key);

// None for a missing key or the null marker, else the text or the number's
// decimal text.
std::optional<std::string> textOf(const Json& object, const std::string& key) {
  auto found = object.find(key);
  if (found == object.end() || found->is_null()) return std::nullopt;
  // A container under a text key counts as absent, so a field never holds serialised JSON:
  // {"title": ["a"]} gives none, like {"title": null}.
  if (found->is_array() || found->is_object()) return std::nullopt;
  return qk_stringValueForKey(object, key, std::nullopt);
}

// These lambdas capture nothing, which is what lets them convert to the plain function pointer
// Reader. The member has to be pasted in by the macro, since a captured member pointer would break
// that conversion.
#define QK_TEXT(member) [](Item& i, const Json& o, const std::string& k) { i.member = textOf(o, k); }
#define QK_FLAG(member) \
  [](Item& i, const Json& o, const std::string& k) { i.member = qk_boolValueForKey(o, k); }
#define QK_INT(member) \
  [](Item& i, const Json& o, const std::string& k) { i.member = qk_longlongValueForKey(o, k); }

// One field: its name, the private and the public edition's key ("" when
// the edition does not name it, so it is read under the field's own name).
struct Field {
  const char* name;
  // An absent key is "" and not a null pointer: keyOf and mapperOf dereference the pointer to test
  // for it.
  const char* privateKey;
  const char* publicKey;
  Reader read;
};

// Private edition: each element becomes a label object, and elements labelWithJSON turns down are
// skipped. Labels are appended, so the item is expected to start with none.
void readLabels(Item& item, const Json& object, const std::string& key) {
  const Json* list = qk_arrayValueForKey(object, key);
  if (!list) return;
  for (const Json& element : *list) {
    if (auto label = QKSearchResultLabel::labelWithJSON(element)) item.fileLabels.push_back(label);
  }
}

// Public edition: the elements are kept as raw JSON with no check of their shape. A missing or
// non-list value leaves the item's list as it was.
void readLabelValues(Item& item, const Json& object, const std::string& key) {
  const Json* list = qk_arrayValueForKey(object, key);
  if (list) item.fileLabelValues.assign(list->begin(), list->end());
}

const std::vector<Field>& fields() {
  // Built once, on first use, and shared by both editions. A new row is picked up by read and by
  // mapperOf without further change; the label lists are the exception, because their form differs
  // by edition and they are handled outside the table.
  static const std::vector<Field> table = {
      {"fileNeid", "neid", "neid", QK_TEXT(fileNeid)},
      {"fileNsid", "nsid", "nsid", QK_TEXT(fileNsid)},
      {"filePrefixNeid", "prefix_neid", "prefix_neid", QK_TEXT(filePrefixNeid)},
      {"filePath", "path", "path", QK_TEXT(filePath)},
      {"filePathType", "path_type", "path_type", QK_TEXT(filePathType)},
      {"fileFrom", "from", "from", QK_TEXT(fileFrom)},
      {"isDir", "is_dir", "is_dir", QK_FLAG(isDir)},
      {"isShared", "is_shared", "is_shared", QK_FLAG(isShared)},
      {"isDeleted", "is_deleted", "", QK_FLAG(isDeleted)},
      {"modifyDate", "modified", "modified", QK_TEXT(modifyDate)},
      {"creatorUserId", "creator_uid", "creator_uid", QK_TEXT(creatorUserId)},
      {"creatorUserName", "creator", "creator", QK_TEXT(creatorUserName)},
      {"updatorUserId", "updator_uid", "updator_uid", QK_TEXT(updatorUserId)},
      {"updatorUserName", "updator", "updator", QK_TEXT(updatorUserName)},
      {"fileRev", "rev", "rev", QK_TEXT(fileRev)},
      {"fileRevIndex", "rev_index", "rev_index", QK_INT(fileRevIndex)},
      {"fileHash", "hash", "hash", QK_TEXT(fileHash)},
      {"fileBytes", "bytes", "bytes", QK_INT(fileBytes)},
      {"fileMimeType", "mime_type", "mime_type", QK_TEXT(fileMimeType)},
      {"isThumbExist", "thumb_exist", "thumb_exist", QK_FLAG(isThumbExist)},
      {"fileAccessMode", "access_mode", "access_mode", QK_INT(fileAccessMode)},
      {"fileLockedUserId", "lock_uid", "lock_uid", QK_TEXT(fileLockedUserId)},
      {"deliveryCode", "delivery_code", "delivery_code", QK_TEXT(deliveryCode)},
      {"resultTitle", "title", "title", QK_TEXT(resultTitle)},
      // The public cloud names the passage twice; "context" is the one both
      // editions fill.
      {"resultContent", "context", "context", QK_TEXT(resultContent)},
      {"isTeam", "is_team", "is_team", QK_FLAG(isTeam)},
      {"collected", "is_bookmark", "", QK_FLAG(collected)},
      {"fileCollectionId", "bookmark_id", "", QK_TEXT(fileCollectionId)},
      {"fileDirType", "dir_type", "",
       [](Item& i, const Json& o, const std::string& k) {
         // Written out because the field is read with the unsigned helper, which none of the
         // macros uses.
         i.fileDirType = qk_unsignedIntegerValueForKey(o, k);
       }},
      {"display", "display", "", QK_FLAG(display)},
      {"fileDescription", "desc", "", QK_TEXT(fileDescription)},
      {"isGroupDir", "is_group", "", QK_FLAG(isGroupDir)},
      {"groupUserRole", "group_role", "", QK_INT(groupUserRole)},
      {"groupId", "group_id", "", QK_TEXT(groupId)},
      {"wpsOnlineEditingEnable", "is_open_wps_edit", "", QK_FLAG(wpsOnlineEditingEnable)},
      {"wpsCanOnlineEditing", "support_edit", "", QK_FLAG(wpsCanOnlineEditing)},
      {"previewEnable", "support_preview", "", QK_FLAG(previewEnable)},
      {"accountId", "", "acctid", QK_TEXT(accountId)},
      {"fromName", "", "from_name", QK_TEXT(fromName)},
      {"content", "", "", QK_TEXT(content)},
      {"hasDocsLock", "", "has_docs_lock", QK_FLAG(hasDocsLock)},
      {"folderDcType", "", "folder_dc_type", QK_INT(folderDcType)},
      {"utime", "", "utime",
       [](Item& i, const Json& o, const std::string& k) { i.utime = qk_doubleValueForKey(o, k); }},
      {"regionId", "", "region_id", QK_TEXT(regionId)},
      {"fileName", "", "filename", QK_TEXT(fileName)},
      {"fileSize", "", "size", QK_TEXT(fileSize)},
      {"accessRestriction", "", "access_restriction", QK_INT(accessRestriction)},
      {"fileTags", "", "tags", QK_TEXT(fileTags)},
      {"isVirus", "", "", QK_FLAG(isVirus)},
  };
  return table;
}

#undef QK_TEXT
#undef QK_FLAG
#undef QK_INT

// The key read looks up. For isDeleted the private edition gives "is_deleted", while the public
// one has "" in the table and so gives "isDeleted".
std::string keyOf(const Field& field, bool isPrivate) {
  const char* key = isPrivate ? field.privateKey : field.publicKey;
  return *key ? key : field.name;
}

// Lists just the keys the edition names, without the fallback of keyOf. So accountId is missing
// from the private map although read still looks for it under "accountId", and content, with no
// key in either edition, is in neither map.
std::vector<Item::MappedKey> mapperOf(bool isPrivate) {
  std::vector<Item::MappedKey> map;
  for (const Field& field : fields()) {
    const char* key = isPrivate ? field.privateKey : field.publicKey;
    if (*key) map.push_back({field.name, key});
  }
  // Labels have no row in the table, so their entry is added by hand; its keys must match those
  // read passes to readLabels and readLabelValues.
  map.push_back({"fileLabels", isPrivate ? "labels" : "fileLabels"});
  return map;
}

// Builds one hit, or gives null for anything but an object; readPage relies on that null to drop
// bad elements. Each row's reader runs even when its key is missing, so a text field then ends up
// as none.
std::shared_ptr<Item> read(const Json& object, bool isPrivate) {
  if (!object.is_object()) return nullptr;
  auto item = std::make_shared<Item>();
  for (const Field& field : fields()) field.read(*item, object, keyOf(field, isPrivate));
  if (isPrivate) {
    readLabels(*item, object, "labels");
  } else {
    readLabelValues(*item, object, "fileLabels");
  }
  // Done with the whole source object, so the snapshot also keeps keys that no row of the table
  // reads.
  item->modelCustomTransformFromDictionary(object);
  return item;
}

std::string decimal(int64_t value) { return std::to_string(value); }

// The fields both editions copy into the file record.
std::shared_ptr<QKFileListModel> commonFileModel(const Item& hit) {
  // A new record on each call: later changes to it do not reach the hit.
  auto model = std::make_shared<QKFileListModel>();
  model->fileName = hit.filePath;
  model->filePath = hit.filePath;
  // The record holds this number as JSON text, not as a JSON number: a mode of 3 is stored as "3".
  // The size below is turned into decimal text in the same way.
  model->access_mode = Json(decimal(hit.fileAccessMode));
  model->fileSize = decimal(hit.fileBytes);
  model->neid = hit.fileNeid;
  model->prefix_neid = hit.filePrefixNeid;
  model->from = hit.fileFrom;
  model->filehash = hit.fileHash;
  model->fileVersion = hit.fileRev;
  model->rev_index = hit.fileRevIndex;
  model->pathType = hit.filePathType;
  model->createTime = hit.modifyDate;
  model->delivery_code = hit.deliveryCode;
  model->isDir = hit.isDir;
  model->is_Shared = hit.isShared;
  // Set only when the hit names a locking user; otherwise the record keeps its default, which
  // stays distinct from a lock held under an empty id.
  if (hit.fileLockedUserId) model->lock_uid = Json(*hit.fileLockedUserId);
  return model;
}

}  // namespace search_records

using namespace search_records;

// Null has two sources here: the input is not an object, or the edition call yields no value.
// Callers have to test the result.
std::shared_ptr<QKSearchResultItem> QKSearchResultItem::itemWithJSON(const Json& object) {
  return qkm_callEdition(&itemWithJSONVersionPrivate, &itemWithJSONVersionPublic, object)
      .value_or(nullptr);
}

std::shared_ptr<QKSearchResultItem> QKSearchResultItem::itemWithJSONVersionPrivate(
    const Json& object) {
  return read(object, true);
}

std::shared_ptr<QKSearchResultItem> QKSearchResultItem::itemWithJSONVersionPublic(
    const Json& object) {
  return read(object, false);
}

std::vector<QKSearchResultItem::MappedKey> QKSearchResultItem::modelCustomPropertyMapper() {
  return qkm_callEdition(&modelCustomPropertyMapperVersionPrivate,
                         &modelCustomPropertyMapperVersionPublic)
      .value_or(std::vector<MappedKey>());
}

std::vector<QKSearchResultItem::MappedKey>
QKSearchResultItem::modelCustomPropertyMapperVersionPrivate() {
  return mapperOf(true);
}

std::vector<QKSearchResultItem::MappedKey>
QKSearchResultItem::modelCustomPropertyMapperVersionPublic() {
  return mapperOf(false);
}

// Replaces any earlier snapshot with the text of the given object. It reports success whatever the
// object holds.
bool QKSearchResultItem::modelCustomTransformFromDictionary(const Json& object) {
  snapShot = qk_jsonString(object);
  return true;
}

// With no edition configured there is no record, so the result can be null even for a complete
// hit.
std::shared_ptr<QKFileListModel> QKSearchResultItem::copyToFileModel() const {
  switch (qkm_edition()) {
    case QKMEdition::VersionPrivate:
      return copyToFileModelVersionPrivate();
    case QKMEdition::VersionPublic:
      return copyToFileModelVersionPublic();
    case QKMEdition::None:
      break;
  }
  return nullptr;
}

// Adds the group, bookmark, online-editing and preview fields, whose keys the table names for the
// private edition alone, together with nsid and the snapshot.
std::shared_ptr<QKFileListModel> QKSearchResultItem::copyToFileModelVersionPrivate() const {
  auto model = commonFileModel(*this);
  model->nsid = fileNsid;
  model->isGroupDir = isGroupDir;
  model->bookmarkId = fileCollectionId;
  // The record keeps this flag as the text "1" or "0", as the public copy does for has_docs_lock.
  model->is_bookmark = std::string(collected ? "1" : "0");
  model->groupUserRole = groupUserRole;
  model->groupId = groupId;
  model->snapShot = snapShot;
  model->wpsOnlineEditingEnable = wpsOnlineEditingEnable;
  model->wpsCanOnlineEditing = wpsCanOnlineEditing;
  model->previewEnable = previewEnable;
  return model;
}

// Adds fields whose keys the table names for the public edition alone; the two numbers go in as
// decimal text, so a restriction of 2 becomes "2".
std::shared_ptr<QKFileListModel> QKSearchResultItem::copyToFileModelVersionPublic() const {
  auto model = commonFileModel(*this);
  model->region_id = regionId;
  model->access_restriction = decimal(accessRestriction);
  model->folder_dc_type = decimal(folderDcType);
  model->has_docs_lock = std::string(hasDocsLock ? "1" : "0");
  return model;
}

// Must be called on the main queue, because the hits are read before the work moves away. It
// returns at once; the hits change later, just before the block runs.
void QKSearchResultItem::combineSourceArray(const Json& sourceArray,
                                            const Hits& hits,
                                            CombineBlock block) {
  // Numbers the queues so each call gets a label of its own, ending in 1 for the first call and 2
  // for the second. Being atomic, the count stays unique under concurrent calls.
  static std::atomic<unsigned> calls{0};
  auto queue = platform::DispatchQueue::serial("com.vantorhalvex.search.virusmerge." +
                                               std::to_string(++calls));
  // The hits' ids are read here, on the main queue, so the serial queue
  // touches no hit: it only works out which flag goes where.
  std::vector<std::string> ids;
  ids.reserve(hits.size());
  // One id per hit, with "" for a null hit or one without a neid, so that position i in ids is
  // still position i in hits.
  for (const auto& hit : hits) ids.push_back(hit ? hit->fileNeid.value_or("") : std::string());
  // Copied because the task outlives this call and the caller's reference. Anything but an array
  // becomes an empty one, so the block still runs, with no flag changed.
  Json entries = sourceArray.is_array() ? sourceArray : Json::array();
  // The task holds its own queue, keeping it alive until the hand-over at the end. The lambda is
  // mutable so that its captures can be moved on to the main queue.
  queue->async([queue, entries = std::move(entries), ids = std::move(ids), hits,
                block = std::move(block)]() mutable {
    std::map<std::string, bool> flags;
    for (const Json& entry : entries) {
      if (!entry.is_object()) continue;
      // When a neid occurs twice in the list, the later entry's flag wins.
      flags[qk_safeStringWithAnyValue(entry.value("neid", Json()))] =
          qk_boolValueForKey(entry, "isvirus");
    }
    // Positions paired with new flags. With ids a, b, c and a list naming only b as infected, this
    // holds the single pair (1, true); a and c keep the flag they had. Two hits with the same neid
    // both get a pair.
    std::vector<std::pair<size_t, bool>> changes;
    for (size_t i = 0; i < ids.size(); ++i) {
      auto found = flags.find(ids[i]);
      if (found != flags.end()) changes.emplace_back(i, found->second);
    }
    // Writing the flags and calling the block in one main-queue task means the block sees all of
    // them applied, and main-queue code never finds them half written.
    platform::DispatchQueue::main().async(
        [hits = std::move(hits), changes = std::move(changes), block = std::move(block)] {
          for (const auto& [index, flag] : changes) {
            if (hits[index]) hits[index]->isVirus = flag;
          }
          // The first argument is true in every case, also when nothing matched, so it does not
          // tell whether a flag changed.
          if (block) block(true, hits);
        });
    // The queue is released on the main queue: a serial queue waits for its
    // own tasks when dropped.
    platform::DispatchQueue::main().async([queue = std::move(queue)] {});
  });
}

// The page and its reply ----------------------------------------------------

namespace search_records {

// Never null: a non-object gives a page with the default values and no hits. Of three list
// elements of which one is a number, two hits remain, in the order of the reply, so the hit count
// can be lower than the list's length and is no substitute for nextOffset.
std::shared_ptr<QKSearchResult> readPage(const Json& object, bool isPrivate) {
  auto page = std::make_shared<QKSearchResult>();
  if (!object.is_object()) return page;
  page->hasMore = qk_boolValueForKey(object, "has_more");
  page->nextOffset = qk_longlongValueForKey(object, isPrivate ? "next_index" : "next_offset");
  page->status = qk_longlongValueForKey(object, "status");
  if (const Json* list = qk_arrayValueForKey(object, isPrivate ? "entrys" : "content")) {
    for (const Json& element : *list) {
      if (auto hit = read(element, isPrivate)) page->results.push_back(hit);
    }
  }
  return page;
}

// Repeats the keys readPage uses; a key changed in one has to be changed in the other.
std::vector<Item::MappedKey> pageMapper(bool isPrivate) {
  return {{"hasMore", "has_more"},
          {"nextOffset", isPrivate ? "next_index" : "next_offset"},
          {"results", isPrivate ? "entrys" : "content"},
          {"status", "status"}};
}

}  // namespace search_records

// Falls back to an empty page when the edition call yields no value, so the result can be used
// without a null test.
std::shared_ptr<QKSearchResult> QKSearchResult::resultWithJSON(const Json& object) {
  return qkm_callEdition(&resultWithJSONVersionPrivate, &resultWithJSONVersionPublic, object)
      .value_or(std::make_shared<QKSearchResult>());
}

std::shared_ptr<QKSearchResult> QKSearchResult::resultWithJSONVersionPrivate(const Json& object) {
  return readPage(object, true);
}

std::shared_ptr<QKSearchResult> QKSearchResult::resultWithJSONVersionPublic(const Json& object) {
  return readPage(object, false);
}

std::vector<QKSearchResultItem::MappedKey> QKSearchResult::modelCustomPropertyMapper() {
  return qkm_callEdition(&modelCustomPropertyMapperVersionPrivate,
                         &modelCustomPropertyMapperVersionPublic)
      .value_or(std::vector<QKSearchResultItem::MappedKey>());
}

std::vector<QKSearchResultItem::MappedKey> QKSearchResult::modelCustomPropertyMapperVersionPrivate() {
  return pageMapper(true);
}

std::vector<QKSearchResultItem::MappedKey> QKSearchResult::modelCustomPropertyMapperVersionPublic() {
  return pageMapper(false);
}

std::shared_ptr<QKSearchResultResponse> QKSearchResultResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto typed = std::make_shared<QKSearchResultResponse>();
  // Comes first because the checks below read the error, the parsed object and the text from the
  // new reply, not from the argument.
  typed->setHttpResponse(response);
  // The reply itself is returned even on an error; callers tell the cases apart by errorInfo and
  // by a null searchResult.
  if (typed->errorInfo) return typed;
  std::optional<Json> body = typed->responseObject;
  // The raw text is parsed only when no parsed object came with the reply.
  if (!body && typed->response) body = qk_jsonObject(*typed->response);
  // Any JSON is a page: one without its edition's hit list, or with
  // anything but a list for it, holds no hits. A text that is no JSON is
  // none.
  if (!body) return typed;
  typed->searchResult = QKSearchResult::resultWithJSON(*body);
  return typed;
}

// Null for anything but an object, which readLabels uses to skip the element. The keys are the
// same in both editions, and a missing text is none, not "".
std::shared_ptr<QKSearchResultLabel> QKSearchResultLabel::labelWithJSON(const Json& object) {
  if (!object.is_object()) return nullptr;
  auto label = std::make_shared<QKSearchResultLabel>();
  label->labelID = textOf(object, "id");
  label->createDate = textOf(object, "ctime");
  label->fileNeid = textOf(object, "neid");
  label->name = textOf(object, "name");
  label->agentId = qk_longlongValueForKey(object, "agent_id");
  label->type = qk_longlongValueForKey(object, "type");
  return label;
}
