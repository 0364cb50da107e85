#pragma once

#include <cstdint>
#include <optional>
#include <string>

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
  // Content hash, compared with the hash of a downloaded copy.
  std::optional<std::string> filehash;
  // The entry's version ("rev").
  std::optional<std::string> fileVersion;
  // The version of an older revision; empty for the current one.
  std::optional<std::string> version;
  // Size in bytes as received.
  std::optional<std::string> fileSize;

  // 5: the downloaded copy is on the device.
  int32_t fileState = 0;
  // The entry's state in a transfer list.
  int32_t transmissionState = 0;
};
