#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"

// The record of a file or folder on the server, as every feature passes it
// around. Texts are absent (std::nullopt) until a constructor or a feature
// fills them. A plain mutable value of whoever holds it: no locking.
class QKFileListModel : public platform::Object {
  QK_OBJECT(QKFileListModel)

 public:
  // The display name with its extension (the entry's full path on the
  // server, whose last component is the name).
  std::optional<std::string> fileName;
  // The entry's full path from the space root; "/" is the root folder.
  std::optional<std::string> filePath;
  // The space: "ent", "self", "share_out", "share_in", "extract", "delivery".
  std::optional<std::string> pathType;
  // Server identifiers sent back with every request about the entry.
  std::optional<std::string> from;
  std::optional<std::string> prefix_neid;
  std::optional<std::string> neid;
  // The id of the space the entry lies in.
  std::optional<std::string> nsid;
  // Content hash, compared with the hash of a downloaded copy.
  std::optional<std::string> filehash;
  // The entry's version ("rev").
  std::optional<std::string> fileVersion;
  // The version of an older revision; empty for the current one.
  std::optional<std::string> version;
  // Size in bytes as received.
  std::optional<std::string> fileSize;
  // When the entry was created, as the server wrote it.
  std::optional<std::string> createTime;

  bool isDir = false;
  // The number of files of a folder, as received.
  std::optional<std::string> totalFile;
  // The server found a virus in the file.
  bool isVirus = false;
  // The server's folder kind (2 and 4 are the cloud folders).
  std::optional<int64_t> dir_type;
  // The owning team's id as received: a text, a number or the null object;
  // absent when the reply had none.
  std::optional<Json> team_id;
  bool is_Shared = false;
  // The operation of a version record: "create", "restore", "delete",
  // "rename", "update".
  std::optional<std::string> op;

  // 5: the downloaded copy is on the device.
  int32_t fileState = 0;
  // The entry's state in a transfer list.
  int32_t transmissionState = 0;

  // The fields the app database's tables keep (FileListInfo, RecentInfo,
  // DownLoadInfo).
  std::optional<std::string> fileId;
  std::optional<std::string> userId;
  std::optional<std::string> parentId;
  // The privilege bit mask as text.
  std::optional<std::string> access_mode;
  // The share-link code; absent when there is none.
  std::optional<std::string> delivery_code;
  std::optional<std::string> is_bookmark;
  std::optional<std::string> bookmarkId;
  // The task id of the record's transfer.
  std::optional<std::string> fileTaskId;
  std::optional<std::string> previewDateTime;
  std::optional<std::string> finishSize;
  std::optional<std::string> finishTime;

  // A new unique id on every call.
  std::string getGuid() const;

  // The type word lists and icons use ("docx", "other", "folder" kinds...),
  // answered by the configured edition.
  std::string fileType() const;
};
