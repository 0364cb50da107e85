#include "transport/Entry.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <deque>
#include <string_view>

#include "app/framework/QKMEdition.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKStringHelper.h"

namespace {

// Every key an entry reads, in the order of the reply's own (sorted) keys, so
// that one walk over a dictionary finds them all: a listing reads thousands.
constexpr auto kKeys = std::to_array<std::string_view>({"access_mode",    "access_restriction",
                                                        "action",         "authable",
                                                        "bookmark_id",    "bytes",
                                                        "client_mtime",   "creator",
                                                        "creator_uid",    "delivery_code",
                                                        "dir_type",       "download_url",
                                                        "folder_dc_type", "from",
                                                        "group_id",       "group_role",
                                                        "has_docs_lock",  "has_more_version",
                                                        "hash",           "is_bookmark",
                                                        "is_deleted",     "is_dir",
                                                        "is_group",       "is_open_wps_edit",
                                                        "is_shared",      "is_team",
                                                        "lock_uid",       "lpath",
                                                        "metadata_url",   "mime_type",
                                                        "modified",       "neid",
                                                        "nsid",           "path",
                                                        "path_type",      "pid",
                                                        "prefix_neid",    "protection_status",
                                                        "region_id",      "rev",
                                                        "rev_index",      "size",
                                                        "support_edit",   "support_preview",
                                                        "team",           "total_size",
                                                        "updator",        "utime"});
static_assert(std::is_sorted(kKeys.begin(), kKeys.end()));

consteval size_t slot(std::string_view key) {
  for (size_t i = 0; i < kKeys.size(); ++i) {
    if (kKeys[i] == key) return i;
  }
  throw "not a key an entry reads";
}

// The values of one dictionary under the keys above, found in one walk.
class Fields {
 public:
  explicit Fields(const Json& d) : d_(d) {
    values_.fill(nullptr);
    const auto& object = d.get_ref<const Json::object_t&>();
    size_t k = 0;
    for (auto it = object.begin(); it != object.end() && k < kKeys.size();) {
      const int order = std::string_view(it->first).compare(kKeys[k]);
      if (order < 0) {
        ++it;
      } else if (order > 0) {
        ++k;
      } else {
        values_[k++] = &it->second;
        ++it;
      }
    }
  }

  const Json& dictionary() const { return d_; }
  const Json* operator[](size_t index) const { return values_[index]; }

 private:
  const Json& d_;
  std::array<const Json*, kKeys.size()> values_;
};

#define QK_AT(key) fields[slot(key)], key

std::optional<Json> asSent(const Json* value, const char*) {
  if (!value) return std::nullopt;
  return *value;
}

// A value sent where a text is expected: a text as it is, a number or a
// flag as its description, a list or an object as ""; none for the null
// object or a missing key.
Entry::Text sentText(const Json* value, const char*) {
  if (!value || value->is_null()) return std::nullopt;
  if (value->is_string()) return value->get_ref<const std::string&>();
  return qk_safeStringWithAnyValue(*value);
}

// The value's description text; a missing key reads "(null)", which the
// emptiness tests take as empty.
std::string textForm(const Json* value, const char*) {
  if (!value) return "(null)";
  if (value->is_string()) return value->get_ref<const std::string&>();
  if (value->is_null()) return "<null>";
  if (value->is_boolean()) return value->get<bool>() ? "1" : "0";
  return value->dump();
}

// The common cases read here; the rest as the dictionary helpers read them.
std::string text(const Fields& fields, const Json* value, const char* key) {
  if (!value) return std::string();
  if (value->is_string()) return value->get_ref<const std::string&>();
  return qk_stringValueForKey(fields.dictionary(), key);
}

// The truth of a flag sent as a boolean, a number or a text ("1", "true",
// "yes"); none, null, lists and objects are no.
bool truth(const Json* value, const char*) {
  return qk_boolWithAnyValue(value);
}

// A count sent as a number or a text, as the dictionary helpers read it;
// none for anything else.
std::optional<int64_t> sentInteger(const Fields& fields, const Json* value, const char* key) {
  if (!value || !(value->is_number() || value->is_string() || value->is_boolean())) {
    return std::nullopt;
  }
  if (value->is_number_integer() && !value->is_number_unsigned()) return value->get<int64_t>();
  return qk_integerValueForKey(fields.dictionary(), key, 0);
}

bool boolRule(const Fields& fields, const Json* value, const char* key) {
  return value && qk_boolValueForKey(fields.dictionary(), key);
}

int64_t integerRule(const Fields& fields, const Json* value, const char* key) {
  if (!value || value->is_null() || value->is_array() || value->is_object()) return -1;
  return qk_integerValueForKey(fields.dictionary(), key, -1);
}

std::optional<Json> sentUnder(const Json& d, const char* key) {
  auto it = d.find(key);
  if (it == d.end()) return std::nullopt;
  return *it;
}

enum class Level { Top, Child };

void fillCommon(Entry& e, const Fields& fields) {
  e.accessMode = asSent(QK_AT("access_mode"));
  e.action = sentText(QK_AT("action"));
  e.authable = truth(QK_AT("authable"));
  e.bytes = sentInteger(fields, QK_AT("bytes"));
  e.clientMtime = sentText(QK_AT("client_mtime"));
  e.creator = sentText(QK_AT("creator"));
  e.isDeleted = asSent(QK_AT("is_deleted"));
  e.hasMoreVersion = truth(QK_AT("has_more_version"));
  e.isDir = truth(QK_AT("is_dir"));
  e.isShared = truth(QK_AT("is_shared"));
  e.lpath = sentText(QK_AT("lpath"));
  e.modified = sentText(QK_AT("modified"));
  e.size = sentText(QK_AT("size"));
  e.team = sentText(QK_AT("team"));
  e.teamId = asSent(QK_AT("is_team"));
  e.rev = sentText(QK_AT("rev"));
  e.rev_index = sentInteger(fields, QK_AT("rev_index"));
  e.total_size = sentInteger(fields, QK_AT("total_size"));
  e.is_bookmark = sentText(QK_AT("is_bookmark"));
  e.bookmarkId = sentText(QK_AT("bookmark_id"));
}

void fillPublic(Entry& e, const Fields& fields, Level level) {
  fillCommon(e, fields);
  e.updator = level == Level::Top ? sentText(QK_AT("updator")) : text(fields, QK_AT("updator"));
  e.deliveryCode = asSent(QK_AT("delivery_code"));
  e.fileHash = sentText(QK_AT("hash"));
  e.path_type = sentText(QK_AT("path_type"));
  e.from = level == Level::Top ? asSent(QK_AT("from")) : Json(textForm(QK_AT("from")));
  e.prefix_neid = textForm(QK_AT("prefix_neid"));
  e.nsid = sentText(QK_AT("nsid"));
  e.neid = textForm(QK_AT("neid"));
  e.path = sentText(QK_AT("path"));
  if (level == Level::Child) e.lock_uid = asSent(QK_AT("lock_uid"));
  e.folder_dc_type = sentText(QK_AT("folder_dc_type"));
  e.access_restriction = asSent(QK_AT("access_restriction"));
  e.region_id = sentText(QK_AT("region_id"));
  e.has_docs_lock = sentText(QK_AT("has_docs_lock"));
  e.utime = text(fields, QK_AT("utime"));
  if (fields[slot("download_url")]) e.deliverDownloadURL = text(fields, QK_AT("download_url"));
  if (fields[slot("metadata_url")]) {
    e.deliveryMetaURL = text(fields, QK_AT("metadata_url"));
    e.path_type = "delivery";
  }
}

void fillPrivate(Entry& e, const Fields& fields, Level level) {
  fillCommon(e, fields);
  e.updator = text(fields, QK_AT("updator"));
  e.deliveryCode = level == Level::Top ? Json(text(fields, QK_AT("delivery_code")))
                                       : asSent(QK_AT("delivery_code"));
  e.fileHash = text(fields, QK_AT("hash"));
  e.path_type = text(fields, QK_AT("path_type"));
  e.from = level == Level::Top ? asSent(QK_AT("from")) : Json(text(fields, QK_AT("from")));
  e.prefix_neid = sentText(QK_AT("prefix_neid"));
  e.nsid = text(fields, QK_AT("nsid"));
  e.neid = text(fields, QK_AT("neid"));
  e.path = text(fields, QK_AT("path"));
  if (level == Level::Child) e.lock_uid = asSent(QK_AT("lock_uid"));
  e.creator_uid = sentText(QK_AT("creator_uid"));
  if (const Json* dirType = fields[slot("dir_type")];
      dirType && (dirType->is_number() || dirType->is_string())) {
    e.dir_type = sentInteger(fields, QK_AT("dir_type"));
  }
  e.mime_type = sentText(QK_AT("mime_type"));
  e.isGroupDir = boolRule(fields, QK_AT("is_group"));
  e.groupUserRole = integerRule(fields, QK_AT("group_role"));
  e.groupId = text(fields, QK_AT("group_id"));
  e.protection_status = text(fields, QK_AT("protection_status"));
  e.wpsOnlineEditingEnable = boolRule(fields, QK_AT("is_open_wps_edit"));
  e.wpsCanOnlineEditing = boolRule(fields, QK_AT("support_edit"));
  e.previewEnable = boolRule(fields, QK_AT("support_preview"));
  if (level == Level::Top) e.pid = text(fields, QK_AT("pid"));
}

#undef QK_AT

// The text form of an entry is its dictionary's JSON text as the JSON
// library writes it (qk_jsonString). A listing writes thousands, so they are
// written here in one pass each, the library writing only what is rare (a
// fraction, a text with escapes or beyond ASCII), and a listing's own text
// is put together from its children's.
constexpr int kDeepest = 512;  // qk_jsonString's nesting limit

// Appends a text as JSON writes it; false when it is not UTF-8.
bool writeText(const std::string& text, std::string& out) {
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
  });
  if (plain) {
    out += '"';
    out += text;
    out += '"';
    return true;
  }
  try {
    out += Json(text).dump();
  } catch (const Json::exception&) {
    return false;
  }
  return true;
}

// Appends the value's text; false when qk_jsonString would give none (a
// value JSON cannot carry, a text that is not UTF-8, nesting past the
// limit). `deepest` takes the depth of the deepest node, `depth` being the
// value's own.
bool writeJson(const Json& value, std::string& out, int depth, int& deepest) {
  deepest = std::max(deepest, depth);
  if (depth > kDeepest) return false;
  switch (value.type()) {
    case Json::value_t::null:
      out += "null";
      return true;
    case Json::value_t::boolean:
      out += value.get<bool>() ? "true" : "false";
      return true;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: {
      char digits[24];
      auto end = value.is_number_unsigned()
                     ? std::to_chars(digits, digits + sizeof digits, value.get<uint64_t>()).ptr
                     : std::to_chars(digits, digits + sizeof digits, value.get<int64_t>()).ptr;
      out.append(digits, end);
      return true;
    }
    case Json::value_t::number_float:
      if (!std::isfinite(value.get<double>())) return false;
      out += value.dump();
      return true;
    case Json::value_t::string:
      return writeText(value.get_ref<const std::string&>(), out);
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const Json& item : value) {
        if (!first) out += ',';
        first = false;
        if (!writeJson(item, out, depth + 1, deepest)) return false;
      }
      out += ']';
      return true;
    }
    case Json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, item] : value.get_ref<const Json::object_t&>()) {
        if (!first) out += ',';
        first = false;
        if (!writeText(key, out)) return false;
        out += ':';
        if (!writeJson(item, out, depth + 1, deepest)) return false;
      }
      out += '}';
      return true;
    }
    default:
      return false;  // byte data and the parser's discarded marker
  }
}

// A written element of a listing's "content": its text and the depth of its
// deepest node below it.
struct Written {
  std::optional<std::string> text;
  int deepest = 0;
};

// Written into a buffer kept for the next element, then copied at its own
// size: a listing keeps thousands of these texts, each written once.
Written written(const Json& value, std::string& buffer) {
  Written w;
  buffer.clear();
  if (writeJson(value, buffer, 0, w.deepest) && w.deepest <= kDeepest) w.text = buffer;
  return w;
}

// An element's text where it is kept, and the depth below it.
struct Piece {
  const std::optional<std::string>* text;
  int deepest;
};

// The whole listing's text, its "content" from the elements' texts: none
// when one has none or lies too deep for the whole.
std::optional<std::string> listingText(const Json& d, const std::vector<Piece>& elements) {
  size_t length = 64;
  for (const auto& element : elements) length += *element.text ? (*element.text)->size() + 1 : 0;
  std::string out;
  out.reserve(length);
  out += '{';
  int deepest = 0;
  bool first = true;
  for (const auto& [key, value] : d.get_ref<const Json::object_t&>()) {
    if (!first) out += ',';
    first = false;
    if (!writeText(key, out)) return std::nullopt;
    out += ':';
    if (key != "content") {
      if (!writeJson(value, out, 1, deepest)) return std::nullopt;
      continue;
    }
    // "content" at depth 1, its elements at 2.
    out += '[';
    for (size_t i = 0; i < elements.size(); ++i) {
      const auto& text = *elements[i].text;
      if (!text || elements[i].deepest + 2 > kDeepest) return std::nullopt;
      if (i > 0) out += ',';
      out += *text;
    }
    out += ']';
  }
  if (deepest > kDeepest) return std::nullopt;
  out += '}';
  return out;
}

using Fill = void (*)(Entry&, const Fields&, Level);

std::shared_ptr<Entry> filled(const Json& attributes, Fill fill, bool withText) {
  auto entry = std::make_shared<Entry>();
  if (!attributes.is_object()) {
    entry->entryArray.reset();
    return entry;
  }
  fill(*entry, Fields(attributes), Level::Top);
  auto& children = *entry->entryArray;
  const Json* content = qk_arrayValueForKey(attributes, "content");
  if (!content) {
    if (withText) entry->snapShot = qk_jsonString(attributes);
    return entry;
  }
  children.reserve(content->size());
  // Every element's text, in its child or, for an element that makes no
  // child, kept here until the listing's text is made of them.
  std::vector<Piece> pieces;
  std::deque<std::optional<std::string>> otherTexts;
  std::string buffer;
  if (withText) {
    pieces.reserve(content->size());
    buffer.reserve(1024);
  }
  for (const Json& element : *content) {
    Written text = withText ? written(element, buffer) : Written{};
    if (!element.is_object()) {
      if (withText)
        pieces.push_back({&otherTexts.emplace_back(std::move(text.text)), text.deepest});
      continue;
    }
    auto child = std::make_shared<Entry>();
    fill(*child, Fields(element), Level::Child);
    if (withText) {
      child->snapShot = std::move(text.text);
      pieces.push_back({&child->snapShot, text.deepest});
    }
    children.push_back(std::move(child));
  }
  if (withText) entry->snapShot = listingText(attributes, pieces);
  return entry;
}

}  // namespace

std::shared_ptr<Entry> Entry::initWithAttributes(const Json& attributes) {
  auto entry = qkm_callEdition(&Entry::initWithAttributesVersionPrivate,
                               &Entry::initWithAttributesVersionPublic, attributes);
  return entry ? *entry : initWithAttributesVersionPrivate(attributes);
}

std::shared_ptr<Entry> Entry::initWithAttributesVersionPublic(const Json& attributes) {
  return filled(attributes, &fillPublic, false);
}

std::shared_ptr<Entry> Entry::initWithAttributesVersionPrivate(const Json& attributes) {
  return filled(attributes, &fillPrivate, true);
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
      item->fileid = sentUnder(d, "_id");
      item->bytes = sentUnder(d, "bytes");
      item->desc = sentUnder(d, "desc");
      item->fileHash = sentUnder(d, "hash");
      item->isDir = sentUnder(d, "is_dir");
      item->isShared = sentUnder(d, "is_shared");
      item->is_team = sentUnder(d, "is_team");
      item->lock_uid = sentUnder(d, "lock_uid");
      item->mime_type = sentUnder(d, "mime_type");
      item->modified = sentUnder(d, "modified");
      item->neid = sentUnder(d, "neid");
      item->nsid = sentUnder(d, "nsid");
      item->path = sentUnder(d, "path");
      item->path_depth = sentUnder(d, "path_depth");
      item->path_type = sentUnder(d, "path_type");
      item->rev = sentUnder(d, "rev");
      item->rev_index = sentUnder(d, "rev_index");
      item->isDeleted = false;
    } else {
      item->isDeleted = true;
    }
    list->entriesArray->push_back(std::move(item));
  }
  return list;
}
