/*
 * Writes a transfer record's block bitmap as comma-separated text and reads it back; the other
 * fields are left out in both directions.
 */
#include "transfer/engine/QKDBConvertTool.h"

#include "foundation/util/QKUtil.h"

std::shared_ptr<QKDBDownloadModel> QKDBConvertTool::toQKDBDownloadModel(
    const QKTaskInfo& taskInfo) {
  auto model = std::make_shared<QKDBDownloadModel>();
  // Copies the bitmap out, so the text is built outside the read.
  const auto bits = taskInfo.read([](const QKTaskInfoFields& f) { return f.fileBits; });
  std::string text;
  if (bits) {
    for (size_t i = 0; i < bits->size(); ++i) {
      if (i > 0) text += ",";
      text += (*bits)[i] ? "1" : "0";
    }
  }
  model->fileBitsString = text;
  return model;
}

std::shared_ptr<QKTaskInfo> QKDBConvertTool::toQKTaskInfo(const QKDBDownloadModel& model) {
  auto taskInfo = std::make_shared<QKTaskInfo>();
  if (QKUtil::IsEmpty(model.fileBitsString)) return taskInfo;
  const std::string& text = *model.fileBitsString;
  std::vector<bool> bits;
  size_t start = 0;
  // Takes the entries that end in a comma. For "1,0,1" the loop adds the first two and the line
  // after it adds the last, which has no comma behind it.
  for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1) {
    bits.push_back(qk_taskInfoBlockIsDone(Json(text.substr(start, comma - start))));
  }
  bits.push_back(qk_taskInfoBlockIsDone(Json(text.substr(start))));
  taskInfo->update([&](QKTaskInfoFields& f) { f.fileBits = std::move(bits); });
  return taskInfo;
}
