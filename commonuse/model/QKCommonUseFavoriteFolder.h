#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"

// One favourite folder of the user. A plain value of its holder.
class QKCommonUseFavoriteFolder : public platform::Object {
  QK_OBJECT(QKCommonUseFavoriteFolder)

 public:
  // The localised name of the folder the server sends without a name.
  static constexpr const char* kDefaultFolderNameKey = "未分组";

  std::optional<std::string> favoriteId;  // "favorite_id"
  std::optional<std::string> name;        // "name"
  int64_t amount = 0;                     // "amount"
  // The server's default folder: it comes without a "name".
  bool defaultFolder = false;
  bool isDefaultFolder() const { return defaultFolder; }

  // Every dictionary makes a folder; anything else none.
  static std::shared_ptr<QKCommonUseFavoriteFolder> folderWithDictionary(const Json& dictionary);
};
