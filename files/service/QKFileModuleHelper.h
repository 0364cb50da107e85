#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"

class QKFileListModel;

// Folder chains and name checks for the file service and its screens.
class QKFileModuleHelper {
 public:
  QKFileModuleHelper() = delete;

  // The folders from the top of the item's space down to the item (a
  // folder) or to its parent (a file), top first; nil for no record.
  static std::optional<std::vector<std::shared_ptr<QKFileListModel>>> allSubFileModelsWithFile(
      const std::shared_ptr<QKFileListModel>& file, bool isDir);
  // The first failing check decides: empty (88001), a forbidden character
  // of the edition or a path separator (88002), a leading "." (88004), 256
  // UTF-16 units or more (88003).
  static bool validateFileName(const std::optional<std::string>& name, bool showDefaultToast,
                               bool isFolder, platform::Error* error);
};
