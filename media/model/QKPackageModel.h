#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"

// An archive on the server as its listing task describes it. A plain value
// of its owner: no locking.
class QKPackageModel : public platform::Object {
  QK_OBJECT(QKPackageModel)

 public:
  // The server's id of the opened archive ("pkg_id").
  std::optional<std::string> uniqueId;
  // How many entries the archive holds.
  int64_t extractCount = 0;
  bool encrypt = false;
};

// One entry of an archive. A plain value of its owner.
class QKExtractModel : public platform::Object {
  QK_OBJECT(QKExtractModel)

 public:
  // From an entry table of a listing; each field only when present. None
  // for anything but a dictionary.
  static std::shared_ptr<QKExtractModel> modelWithDictionary(const Json& dictionary);

  std::optional<std::string> uniqueId;
  std::optional<std::string> relativePath;
  std::optional<std::string> downloadUrlString;
  std::optional<std::string> previewUrlString;
  std::optional<std::string> metaUrlString;
  // 0 folder, 1 file.
  int64_t type = 0;
  int64_t bytes = 0;
};
