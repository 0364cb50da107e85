#include "transport/Entry.h"

#include "app/framework/QKMEdition.h"
#include "foundation/values/QKDictionaryHelper.h"

namespace {

std::optional<Json> asSent(const Json& d, const char* key) {
  auto it = d.find(key);
  if (it == d.end()) return std::nullopt;
  return *it;
}

// The value's description text; a missing key reads "(null)", which the
// emptiness tests take as empty.
Json textForm(const Json& d, const char* key) {
  auto it = d.find(key);
  if (it == d.end()) return "(null)";
  if (it->is_string()) return *it;
  if (it->is_null()) return "<null>";
  if (it->is_boolean()) return it->get<bool>() ? "1" : "0";
  return it->dump();
}

Json textRule(const Json& d, const char* key) { return qk_stringValueForKey(d, key); }

bool boolRule(const Json& d, const char* key) { return qk_boolValueForKey(d, key); }

int64_t integerRule(const Json& d, const char* key) {
  auto it = d.find(key);
  if (it == d.end() || it->is_null() || it->is_array() || it->is_object()) return -1;
  return qk_integerValueForKey(d, key, -1);
}

enum class Level { Top, Child };

void fillCommon(Entry& e, const Json& d) {
  e.accessMode = asSent(d, "access_mode");
  e.action = asSent(d, "action");
  e.authable = asSent(d, "authable");
  e.bytes = asSent(d, "bytes");
  e.clientMtime = asSent(d, "client_mtime");
  e.creator = asSent(d, "creator");
  e.isDeleted = asSent(d, "is_deleted");
  e.hasMoreVersion = asSent(d, "has_more_version");
  e.isDir = asSent(d, "is_dir");
  e.isShared = asSent(d, "is_shared");
  e.lpath = asSent(d, "lpath");
  e.modified = asSent(d, "modified");
  e.size = asSent(d, "size");
  e.team = asSent(d, "team");
  e.teamId = asSent(d, "is_team");
  e.rev = asSent(d, "rev");
  e.rev_index = asSent(d, "rev_index");
  e.total_size = asSent(d, "total_size");
  e.is_bookmark = asSent(d, "is_bookmark");
  e.bookmarkId = asSent(d, "bookmark_id");
}

void fillPublic(Entry& e, const Json& d, Level level) {
  fillCommon(e, d);
  e.updator = level == Level::Top ? asSent(d, "updator") : std::optional<Json>(textRule(d, "updator"));
  e.deliveryCode = asSent(d, "delivery_code");
  e.fileHash = asSent(d, "hash");
  e.path_type = asSent(d, "path_type");
  e.from = level == Level::Top ? asSent(d, "from") : std::optional<Json>(textForm(d, "from"));
  e.prefix_neid = textForm(d, "prefix_neid");
  e.nsid = asSent(d, "nsid");
  e.neid = textForm(d, "neid");
  e.path = asSent(d, "path");
  if (level == Level::Child) e.lock_uid = asSent(d, "lock_uid");
  e.folder_dc_type = asSent(d, "folder_dc_type");
  e.access_restriction = asSent(d, "access_restriction");
  e.region_id = asSent(d, "region_id");
  e.has_docs_lock = asSent(d, "has_docs_lock");
  e.utime = qk_stringValueForKey(d, "utime");
  if (d.contains("download_url")) e.deliverDownloadURL = qk_stringValueForKey(d, "download_url");
  if (d.contains("metadata_url")) {
    e.deliveryMetaURL = qk_stringValueForKey(d, "metadata_url");
    e.path_type = "delivery";
  }
}

void fillPrivate(Entry& e, const Json& d, Level level) {
  fillCommon(e, d);
  e.updator = textRule(d, "updator");
  e.deliveryCode = level == Level::Top ? std::optional<Json>(textRule(d, "delivery_code"))
                                       : asSent(d, "delivery_code");
  e.fileHash = textRule(d, "hash");
  e.path_type = textRule(d, "path_type");
  e.from = level == Level::Top ? asSent(d, "from") : std::optional<Json>(textRule(d, "from"));
  e.prefix_neid = asSent(d, "prefix_neid");
  e.nsid = textRule(d, "nsid");
  e.neid = textRule(d, "neid");
  e.path = textRule(d, "path");
  if (level == Level::Child) e.lock_uid = asSent(d, "lock_uid");
  e.creator_uid = asSent(d, "creator_uid");
  e.dir_type = asSent(d, "dir_type");
  e.mime_type = asSent(d, "mime_type");
  e.snapShot = qk_jsonString(d);
  e.isGroupDir = boolRule(d, "is_group");
  e.groupUserRole = integerRule(d, "group_role");
  e.groupId = qk_stringValueForKey(d, "group_id");
  e.protection_status = qk_stringValueForKey(d, "protection_status");
  e.wpsOnlineEditingEnable = boolRule(d, "is_open_wps_edit");
  e.wpsCanOnlineEditing = boolRule(d, "support_edit");
  e.previewEnable = boolRule(d, "support_preview");
  if (level == Level::Top) e.pid = qk_stringValueForKey(d, "pid");
}

using Fill = void (*)(Entry&, const Json&, Level);

std::shared_ptr<Entry> filled(const Json& attributes, Fill fill) {
  auto entry = std::make_shared<Entry>();
  if (!attributes.is_object()) {
    entry->entryArray.reset();
    return entry;
  }
  fill(*entry, attributes, Level::Top);
  entry->entryArray.emplace();
  if (const Json* content = qk_arrayValueForKey(attributes, "content")) {
    for (const Json& element : *content) {
      if (!element.is_object()) continue;
      auto child = std::make_shared<Entry>();
      fill(*child, element, Level::Child);
      entry->entryArray->push_back(std::move(child));
    }
  }
  return entry;
}

}  // namespace

std::shared_ptr<Entry> Entry::initWithAttributes(const Json& attributes) {
  auto entry = qkm_callEdition(&Entry::initWithAttributesVersionPrivate,
                               &Entry::initWithAttributesVersionPublic, attributes);
  return entry ? *entry : initWithAttributesVersionPrivate(attributes);
}

std::shared_ptr<Entry> Entry::initWithAttributesVersionPublic(const Json& attributes) {
  return filled(attributes, &fillPublic);
}

std::shared_ptr<Entry> Entry::initWithAttributesVersionPrivate(const Json& attributes) {
  return filled(attributes, &fillPrivate);
}

std::shared_ptr<Entries> Entries::initWithAttributes(const Json& pairs) {
  auto list = std::make_shared<Entries>();
  if (!pairs.is_array()) return list;
  list->entriesArray.emplace();
  for (const Json& pair : pairs) {
    auto item = std::make_shared<Entries>();
    if (pair.is_array() && !pair.empty()) item->fileHash = pair[0];
    if (pair.is_array() && pair.size() == 2 && pair[1].is_object()) {
      const Json& d = pair[1];
      item->fileid = asSent(d, "_id");
      item->bytes = asSent(d, "bytes");
      item->desc = asSent(d, "desc");
      item->fileHash = asSent(d, "hash");
      item->isDir = asSent(d, "is_dir");
      item->isShared = asSent(d, "is_shared");
      item->is_team = asSent(d, "is_team");
      item->lock_uid = asSent(d, "lock_uid");
      item->mime_type = asSent(d, "mime_type");
      item->modified = asSent(d, "modified");
      item->neid = asSent(d, "neid");
      item->nsid = asSent(d, "nsid");
      item->path = asSent(d, "path");
      item->path_depth = asSent(d, "path_depth");
      item->path_type = asSent(d, "path_type");
      item->rev = asSent(d, "rev");
      item->rev_index = asSent(d, "rev_index");
      item->isDeleted = false;
    } else {
      item->isDeleted = true;
    }
    list->entriesArray->push_back(std::move(item));
  }
  return list;
}
