#include "transfer/engine/QKDBConvertTool.h"

#include "foundation/util/QKUtil.h"

std::shared_ptr<QKDBDownloadModel> QKDBConvertTool::toQKDBDownloadModel(const QKTaskInfo& taskInfo) {
  auto model = std::make_shared<QKDBDownloadModel>();
  std::string bits;
  for (size_t i = 0; i < taskInfo.fileBits.size(); ++i) {
    if (i > 0) bits += ",";
    bits += taskInfo.fileBits[i];
  }
  model->fileBitsString = bits;
  return model;
}

std::shared_ptr<QKTaskInfo> QKDBConvertTool::toQKTaskInfo(const QKDBDownloadModel& model) {
  auto taskInfo = std::make_shared<QKTaskInfo>();
  if (QKUtil::IsEmpty(model.fileBitsString)) return taskInfo;
  const std::string& text = *model.fileBitsString;
  size_t start = 0;
  for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1) {
    taskInfo->fileBits.push_back(text.substr(start, comma - start));
  }
  taskInfo->fileBits.push_back(text.substr(start));
  return taskInfo;
}
