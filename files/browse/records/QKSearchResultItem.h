#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"

// One hit of the title or content search. A plain value of its owner: no
// locking.
class QKSearchResultItem : public platform::Object {
  QK_OBJECT(QKSearchResultItem)

 public:
  // The name, in which the server marks the matched parts.
  std::optional<std::string> fileName;
  std::optional<std::string> filePath;
  // The hit's file id, as text.
  std::optional<std::string> fileNeid;
  bool isDir = false;
  bool isShared = false;
  bool isVirus = false;
  // The kind of folder: 0 plain, 1 local, 2 and 3 expedited, 4 fusion.
  int64_t folderDcType = 0;
};
