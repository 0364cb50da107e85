#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/model/QKFileListModel.h"
#include "platform/foundation/Object.h"

// What recording a use of files needs: the files and the kind of record.
class QKCommonUseCreateRecentInfoParams : public platform::Object {
  QK_OBJECT(QKCommonUseCreateRecentInfoParams)

 public:
  // Type 1, the one file.
  static std::shared_ptr<QKCommonUseCreateRecentInfoParams> paramsWithFile(
      std::shared_ptr<QKFileListModel> file);
  // Type 4, the files as given.
  static std::shared_ptr<QKCommonUseCreateRecentInfoParams> paramsWithImages(
      std::vector<std::shared_ptr<QKFileListModel>> images);

  const std::vector<std::shared_ptr<QKFileListModel>>& fileModels() const { return fileModels_; }
  int64_t type = 0;

  // The non-empty neids of the files in order (none of "(null)"); none
  // without files.
  std::optional<std::vector<std::string>> arrayOfNeids() const;
  // The first file's; none without files.
  std::optional<std::string> nsid() const;

 private:
  std::vector<std::shared_ptr<QKFileListModel>> fileModels_;
};
