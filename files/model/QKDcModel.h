#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"

// One data centre a folder may be created in. A plain value: no locking.
class QKDcModel : public platform::Object {
  QK_OBJECT(QKDcModel)

 public:
  // The data centre's name as the server gives it ("alias").
  std::optional<std::string> alias;
  // Sent as "dc_id" when a folder is created there (reply key "id").
  std::optional<std::string> dcId;

  // Nothing for anything but a dictionary.
  static std::shared_ptr<QKDcModel> modelWithDictionary(const Json& dictionary);
  // The data centres of a reply array in its order, skipping entries that
  // are not dictionaries; none for anything but an array.
  static std::optional<std::vector<std::shared_ptr<QKDcModel>>> modelsWithArray(const Json& array);
};
