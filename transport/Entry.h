#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"

// The server's metadata record of a file or folder, decoded once from the
// reply into typed fields: texts, flags and counts as their readers take
// them, so that the file record takes them over as they are. A field stays
// a JSON value only where its kind is what it says (a mask sent as a number
// or a text, a code or a list of codes, an id that may be the null object)
// and the record keeps it so. Absent when the reply had none. The two
// editions read some keys by different rules. A listing's top level holds
// its children in entryArray; children have no children of their own. A
// plain value of its owner: no locking.
class Entry : public platform::Object {
  QK_OBJECT(Entry)

 public:
  // An empty entry with an empty child list.
  Entry() : entryArray(std::vector<std::shared_ptr<Entry>>{}) {}

  // The running edition's filling. Anything but a dictionary gives an entry
  // with every field empty and no child list at all.
  static std::shared_ptr<Entry> initWithAttributes(const Json& attributes);
  static std::shared_ptr<Entry> initWithAttributesVersionPublic(const Json& attributes);
  static std::shared_ptr<Entry> initWithAttributesVersionPrivate(const Json& attributes);

  // Texts sent as something else read as their description ("7" for 7, "1"
  // for true, "" for a list); the null object as none.
  using Text = std::optional<std::string>;

  int32_t direction = 0;
  int32_t task_state = 0;
  // The privilege bit mask as sent: a number or a text.
  std::optional<Json> accessMode;
  Text action;
  // Flags read by their truth: a boolean, a number other than 0, a text
  // the platform reads as yes.
  bool authable = false;
  // The size in bytes; none when the reply had no number or text there.
  std::optional<int64_t> bytes;
  Text clientMtime;
  Text creator;
  Text updator;
  // A share-link code, or the list of them the server may send instead.
  std::optional<Json> deliveryCode;
  Text fileHash;
  // As sent: the public cloud's record keeps the server's value.
  std::optional<Json> isDeleted;
  bool hasMoreVersion = false;
  bool isDir = false;
  bool isShared = false;
  Text lpath;
  Text modified;
  Text path_type;
  // As sent at the top level (a number stays one); a child's is a text.
  std::optional<Json> from;
  Text prefix_neid;
  Text nsid;
  Text neid;
  Text path;
  Text size;
  Text team;
  // The team's id: a text, a number or the null object.
  std::optional<Json> teamId;
  Text rev;
  // Counts, as bytes.
  std::optional<int64_t> rev_index;
  std::optional<int64_t> total_size;
  std::optional<std::vector<std::shared_ptr<Entry>>> entryArray;
  std::optional<std::string> task_id;
  Text is_bookmark;
  Text bookmarkId;
  // The id of the user who locked the entry, as sent (a child's only).
  std::optional<Json> lock_uid;
  // The public edition's.
  Text folder_dc_type;
  // As sent: read both as a flag and as a text.
  std::optional<Json> access_restriction;
  Text region_id;
  Text has_docs_lock;
  std::optional<std::string> utime;
  std::optional<std::string> deliveryMetaURL;
  std::optional<std::string> deliverDownloadURL;
  std::optional<std::string> pkgExtractUrl;
  std::optional<std::string> pkgExtractPassword;
  // The private edition's.
  Text creator_uid;
  // None unless the reply had a number or a text there.
  std::optional<int64_t> dir_type;
  Text mime_type;
  std::optional<std::string> snapShot;
  bool isGroupDir = false;
  int64_t groupUserRole = 0;
  std::optional<std::string> groupId;
  std::optional<std::string> protection_status;
  bool wpsOnlineEditingEnable = false;
  bool wpsCanOnlineEditing = false;
  bool previewEnable = false;
  std::optional<std::string> extractDownloadUrlString;
  std::optional<std::string> extractPassword;
  std::optional<std::string> pid;
  std::optional<std::string> extractId;
};

// The server's list of changes: each item one pair of a key and the
// metadata of an entry (or null when the entry went). Made from the list, an
// Entries serves as the list: its items are in entriesArray.
class Entries : public platform::Object {
  QK_OBJECT(Entries)

 public:
  // Anything but a list gives every field empty and no item list.
  static std::shared_ptr<Entries> initWithAttributes(const Json& pairs);

  bool isDeleted = false;
  int32_t direction = 0;
  int32_t task_state = 0;
  std::optional<std::string> filepath;
  std::optional<Json> fileid;
  std::optional<Json> bytes;
  std::optional<Json> desc;
  std::optional<Json> fileHash;
  std::optional<Json> isDir;
  std::optional<Json> isShared;
  std::optional<Json> is_team;
  std::optional<Json> lock_uid;
  std::optional<Json> mime_type;
  std::optional<Json> modified;
  std::optional<Json> neid;
  std::optional<Json> nsid;
  std::optional<Json> path;
  std::optional<Json> path_depth;
  std::optional<Json> path_type;
  std::optional<Json> rev;
  std::optional<Json> rev_index;
  std::optional<std::string> task_id;
  std::optional<std::vector<std::shared_ptr<Entries>>> entriesArray;
};
