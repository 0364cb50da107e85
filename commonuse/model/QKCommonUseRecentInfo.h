#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/model/QKFileListModel.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/Object.h"

// One entry of the recent list as the server sends it. A plain value of its
// holder; the facade changes its file models' favourite state in place.
class QKCommonUseRecentInfo : public platform::Object {
  QK_OBJECT(QKCommonUseRecentInfo)

 public:
  static constexpr int64_t kFileType = 1;
  static constexpr int64_t kPictureGroupType = 4;
  static constexpr int64_t kShareLinkType = 7;

  // "fileType": 1 a file, 4 a group of pictures, 7 a share link; any other
  // value is taken as a file.
  int64_t type = 0;
  std::optional<std::string> recentId;             // "recent_id"
  std::optional<platform::NSDate> createTime;      // "recent_createtime"
  std::optional<std::string> deliveryURL;          // "deliveryUrl"
  std::optional<std::string> deliveryDescription;  // "deliverydescription"
  std::optional<std::string> deliveryFileName;     // "deliveryfilename", links only
  std::optional<std::string> deliveryCreatorName;  // "deliverycreator", links only
  std::optional<std::string> pathName;             // "path"
  // The pictures sent with a group, in reply order; none without any.
  std::optional<std::vector<std::shared_ptr<QKFileListModel>>> subFiles;
  int64_t subFilesCount = 0;  // "count"
  // The file of every entry but a group or a link.
  std::shared_ptr<QKFileListModel> fileModel;

  // Every dictionary makes a record; anything else none.
  static std::shared_ptr<QKCommonUseRecentInfo> recentInfoWithDictionary(const Json& dictionary);
  // The file record of a recent (or bookmark) dictionary; none for anything
  // but a dictionary.
  static std::shared_ptr<QKFileListModel> fileModelWithRecentInfoDictionary(const Json& dictionary);
};
