#pragma once

#include <memory>

#include "storage/QKBaseDBTable.h"
#include "transfer/engine/QKTaskInfo.h"

// Between the older download record of the database (QKDBDownloadModel) and
// the transfer record: only the block bitmap travels, as one text of the
// entries ("1" done, "0" outstanding) joined by ",".
class QKDBConvertTool {
 public:
  static std::shared_ptr<QKDBDownloadModel> toQKDBDownloadModel(const QKTaskInfo& taskInfo);
  // An empty bitmap text (none, "" or "(null)") leaves the record's blocks
  // as they are.
  static std::shared_ptr<QKTaskInfo> toQKTaskInfo(const QKDBDownloadModel& model);
};
