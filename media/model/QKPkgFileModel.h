#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"

// One entry of an archive on the server, as a listing page of the archive's
// package task gives it. A plain value of its owner: no locking.
class QKPkgFileModel : public platform::Object {
  QK_OBJECT(QKPkgFileModel)

 public:
  // From one entry dictionary of a listing: each key that names a field
  // sets it, other keys are ignored. None for anything but a dictionary.
  // The flags are the listing's to set.
  static std::shared_ptr<QKPkgFileModel> modelWithDictionary(const Json& dictionary);

  // Size in bytes; none when the entry had none.
  std::optional<int64_t> bytes;
  std::optional<std::string> dl_url;
  // Carries the package token as "pkg_t=<token>&".
  std::optional<std::string> extract_url;
  // Empty when the entry cannot be previewed online.
  std::optional<std::string> preview_url;
  std::optional<std::string> mime_type;
  // The listing address of a folder entry.
  std::optional<std::string> meta_url;
  // The path inside the archive; its last component is the name.
  std::optional<std::string> path;
  // The kind as the reply carried it: 0 a folder, anything else a file.
  std::optional<Json> type;
  bool isDir = false;
  bool isEncrypted = false;
  bool isHasVirus = false;
  // The archive's password, set on a folder entry before it is downloaded.
  std::optional<std::string> pkgExtractPassword;
  bool isPkgSelected = false;
};
