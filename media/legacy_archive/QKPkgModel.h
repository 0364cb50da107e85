#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"

class QKPkgFileModel;

// One reply of the older archive task interface. A plain value of its
// owner: no locking.
class QKPkgModel : public platform::Object {
  QK_OBJECT(QKPkgModel)

 public:
  // Each key that names a field sets it; other keys are ignored. None for
  // anything but a dictionary.
  static std::shared_ptr<QKPkgModel> modelWithDictionary(const Json& dictionary);

  // Made afresh from `info` at every reading: its "file_list", each entry
  // carrying the archive's virus and password flags.
  std::vector<std::shared_ptr<QKPkgFileModel>> fileList() const;

  std::optional<std::string> info_url;
  // "OK" once the task is finished.
  std::optional<std::string> status;
  std::optional<std::string> task_id;
  std::optional<std::string> type;
  std::optional<Json> info;
  std::optional<std::string> host;
  std::optional<std::string> pkg_t;
};
