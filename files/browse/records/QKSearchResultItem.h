#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/Object.h"

class QKFileListModel;
class QKSearchResultLabel;

// One hit of the title or content search, read from the server's JSON
// through the key map of the configured edition. A plain value of its
// owner (the search rows), read and written on the main queue.
class QKSearchResultItem : public platform::Object {
  QK_OBJECT(QKSearchResultItem)

 public:
  using Hits = std::vector<std::shared_ptr<QKSearchResultItem>>;
  // A field of the record: its own name, and the keys that fill it.
  struct MappedKey {
    std::string field;
    std::string key;
  };

  std::optional<std::string> fileNeid;
  std::optional<std::string> fileNsid;
  std::optional<std::string> filePrefixNeid;
  // The full path inside the hit's space; the last component is the name.
  std::optional<std::string> filePath;
  std::optional<std::string> filePathType;
  std::optional<std::string> fileFrom;
  bool isDir = false;
  bool isShared = false;
  bool isDeleted = false;
  std::optional<std::string> modifyDate;
  std::optional<std::string> creatorUserId;
  std::optional<std::string> creatorUserName;
  std::optional<std::string> updatorUserId;
  std::optional<std::string> updatorUserName;
  std::optional<std::string> fileRev;
  int64_t fileRevIndex = 0;
  std::optional<std::string> fileHash;
  int64_t fileBytes = 0;
  std::optional<std::string> fileMimeType;
  bool isThumbExist = false;
  int64_t fileAccessMode = 0;
  std::optional<std::string> fileLockedUserId;
  std::optional<std::string> deliveryCode;
  // The name and the matched passage, the matched words marked by the server.
  std::optional<std::string> resultTitle;
  std::optional<std::string> resultContent;
  bool isTeam = false;
  bool collected = false;
  bool isCollected() const { return collected; }
  std::optional<std::string> fileCollectionId;
  // Private edition: QKSearchResultLabel records; public: the elements as read.
  std::vector<std::shared_ptr<QKSearchResultLabel>> fileLabels;
  std::vector<Json> fileLabelValues;
  uint64_t fileDirType = 0;
  bool display = false;
  bool isDisplay() const { return display; }
  std::optional<std::string> fileDescription;
  bool isGroupDir = false;
  int64_t groupUserRole = 0;
  std::optional<std::string> groupId;
  bool wpsOnlineEditingEnable = false;
  bool wpsCanOnlineEditing = false;
  bool previewEnable = false;
  std::optional<std::string> accountId;
  std::optional<std::string> fromName;
  std::optional<std::string> content;
  bool hasDocsLock = false;
  // The kind of folder: 0 plain, 1 local, 2 and 3 expedited, 4 fusion.
  int64_t folderDcType = 0;
  double utime = 0;
  std::optional<std::string> regionId;
  // The name (public edition), in which the server marks the matched words.
  std::optional<std::string> fileName;
  std::optional<std::string> fileSize;
  int64_t accessRestriction = 0;
  // The tags as one text, separated by four-per-em spaces.
  std::optional<std::string> fileTags;
  // The hit's JSON object as JSON text.
  std::optional<std::string> snapShot;
  // Set by the merge of the extra metadata.
  bool isVirus = false;

  // A hit read from its JSON object with the configured edition's key map;
  // none for anything but an object.
  static std::shared_ptr<QKSearchResultItem> itemWithJSON(const Json& object);
  static std::shared_ptr<QKSearchResultItem> itemWithJSONVersionPrivate(const Json& object);
  static std::shared_ptr<QKSearchResultItem> itemWithJSONVersionPublic(const Json& object);

  // The key map of the configured edition: each field the edition names and
  // its key. Fields it does not name are read under their own names.
  static std::vector<MappedKey> modelCustomPropertyMapper();
  static std::vector<MappedKey> modelCustomPropertyMapperVersionPrivate();
  static std::vector<MappedKey> modelCustomPropertyMapperVersionPublic();
  // The after-reading hook: keeps the object as JSON text. Always accepts.
  bool modelCustomTransformFromDictionary(const Json& object);

  // A new file record made from the hit; changing it leaves the hit alone.
  std::shared_ptr<QKFileListModel> copyToFileModel() const;
  std::shared_ptr<QKFileListModel> copyToFileModelVersionPrivate() const;
  std::shared_ptr<QKFileListModel> copyToFileModelVersionPublic() const;
  // Nothing asks the hit for its icon (the helpers of the rows do).
  std::optional<std::string> fileIconVersionPrivate() const { return std::nullopt; }

  // Sets the hits' virus flags from the entries of the extra metadata
  // ("neid", "isvirus"; a later entry for the same neid wins) and calls the
  // block on the main queue with true and the hits in their order. The
  // matching runs on a serial queue of its own; the flags are written on the
  // main queue, where the rows read them. Returns at once.
  using CombineBlock = std::function<void(bool, const Hits&)>;
  static void combineSourceArray(const Json& sourceArray, const Hits& hits, CombineBlock block);
};
