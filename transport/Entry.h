#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"

// The server's metadata record of a file or folder, close to the wire: most
// fields keep the decoded JSON value as sent (absent when the reply had
// none), a few are converted, and the two editions convert differently. A
// listing's top level holds its children in entryArray; children have no
// children of their own. A plain value of its owner: no locking.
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

  int32_t direction = 0;
  int32_t task_state = 0;
  std::optional<Json> accessMode;
  std::optional<Json> action;
  std::optional<Json> authable;
  std::optional<Json> bytes;
  std::optional<Json> clientMtime;
  std::optional<Json> creator;
  std::optional<Json> updator;
  std::optional<Json> deliveryCode;
  std::optional<Json> fileHash;
  std::optional<Json> isDeleted;
  std::optional<Json> hasMoreVersion;
  std::optional<Json> isDir;
  std::optional<Json> isShared;
  std::optional<Json> lpath;
  std::optional<Json> modified;
  std::optional<Json> path_type;
  std::optional<Json> from;
  std::optional<Json> prefix_neid;
  std::optional<Json> nsid;
  std::optional<Json> neid;
  std::optional<Json> path;
  std::optional<Json> size;
  std::optional<Json> team;
  std::optional<Json> teamId;
  std::optional<Json> rev;
  std::optional<Json> rev_index;
  std::optional<Json> total_size;
  std::optional<std::vector<std::shared_ptr<Entry>>> entryArray;
  std::optional<std::string> task_id;
  std::optional<Json> is_bookmark;
  std::optional<Json> bookmarkId;
  std::optional<Json> lock_uid;
  // The public edition's.
  std::optional<Json> folder_dc_type;
  std::optional<Json> access_restriction;
  std::optional<Json> region_id;
  std::optional<Json> has_docs_lock;
  std::optional<std::string> utime;
  std::optional<std::string> deliveryMetaURL;
  std::optional<std::string> deliverDownloadURL;
  std::optional<std::string> pkgExtractUrl;
  std::optional<std::string> pkgExtractPassword;
  // The private edition's.
  std::optional<Json> creator_uid;
  std::optional<Json> dir_type;
  std::optional<Json> mime_type;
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
