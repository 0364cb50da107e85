/*
 * Turns rows of three database tables into file records. Recent and download rows share
 * commonModel() for their common fields and then add their own, while FileListInfo rows are read
 * directly by column index. installSources() hands that last reading to the database helper, so it
 * has to run before the helper reads such rows as file records.
 */
#include "files/model/QKDBTableFileModels.h"

#include <cstdlib>
#include <filesystem>

#include "storage/QKDBHelper.h"

namespace QKDBTableFileModels {

namespace {

// "/a/b/" gives "b", "/" stays "/", and a name without a slash comes back unchanged.
std::optional<std::string> lastPathComponent(const std::optional<std::string>& path) {
  if (!path) return std::nullopt;
  std::string text = *path;
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  size_t slash = text.find_last_of('/');
  return slash == std::string::npos || text.size() == 1 ? text : text.substr(slash + 1);
}

// Missing text or text without a leading number gives 0; "4x" gives 4.
int32_t integerValue(const std::optional<std::string>& text) {
  return text ? static_cast<int32_t>(std::strtol(text->c_str(), nullptr, 10)) : 0;
}

// Fills what both rows carry alike.
template <class Row>
std::shared_ptr<QKFileListModel> commonModel(const Row& row) {
  auto model = std::make_shared<QKFileListModel>();
  model->fileName = lastPathComponent(row.filePath);
  model->filePath = row.filePath;
  model->fileSize = row.fileSize;
  model->userId = row.userId;
  model->fileVersion = row.fileVersion;
  model->access_mode = row.fileAccessMode;
  model->pathType = row.filePathType;
  model->from = row.fileFrom;
  model->prefix_neid = row.filePrefixNeid;
  model->neid = row.fileNeid;
  // A new id on each call, so two reads of one row give records with different ids.
  model->fileId = model->getGuid();
  model->is_bookmark = row.fileIsBookmark;
  model->filehash = row.fileHash;
  return model;
}

// The FileListInfo rows the database helper reads become file records.
class FileListRowsAsFileRecords final : public QKDBHelper::FileListRowReader {
 public:
  platform::ObjectPtr readFileListRow(const QKSQLiteResultSet& row) override {
    return fileListModelWithRow(row);
  }
};

}  // namespace

void installSources(QKDBHelper& database) {
  database.setFileListRowReader(std::make_shared<FileListRowsAsFileRecords>());
}

std::shared_ptr<QKFileListModel> toFileModel(const QKDBTableRecentInfo& row) {
  auto model = commonModel(row);
  model->previewDateTime = row.createTime;
  // Copied as it stands, even when it is the text "(null)", unlike in a download row.
  model->delivery_code = row.fileDeliveryCode;
  model->isDir = false;
  model->bookmarkId = row.fileBookmarkId;
  return model;
}

std::shared_ptr<QKFileListModel> toFileModel(const QKDBTableDownloadInfo& row) {
  auto model = commonModel(row);
  model->createTime = row.createTime;
  // A missing code passes this test too and is simply assigned as none.
  if (row.fileDeliveryCode != kQKSQLNullText) model->delivery_code = row.fileDeliveryCode;
  model->isDir = row.fileIsDir == "1";
  model->fileTaskId = row.fileTaskId;
  model->fileState = 5;
  model->isVirus = row.isVirus;
  return model;
}

// The indexes follow the table's declared columns, so a change to that order must be repeated
// here.
std::shared_ptr<QKFileListModel> fileListModelWithRow(const QKSQLiteResultSet& row) {
  auto model = std::make_shared<QKFileListModel>();
  model->fileId = row.stringForColumnIndex(0);
  model->userId = row.stringForColumnIndex(1);
  if (auto team = row.stringForColumnIndex(2)) model->team_id = Json(*team);
  model->is_Shared = row.stringForColumnIndex(3) == "1";
  model->fileName = row.stringForColumnIndex(4);
  model->createTime = row.stringForColumnIndex(5);
  model->isDir = row.stringForColumnIndex(6) == "1";
  model->parentId = row.stringForColumnIndex(7);
  // A missing state leaves the record's default, whereas fileState below is set to 0.
  if (auto state = row.stringForColumnIndex(8)) model->transmissionState = integerValue(state);
  model->fileSize = row.stringForColumnIndex(9);
  model->finishSize = row.stringForColumnIndex(10);
  model->finishTime = row.stringForColumnIndex(11);
  model->previewDateTime = row.stringForColumnIndex(12);
  model->fileState = integerValue(row.stringForColumnIndex(13));
  return model;
}

}  // namespace QKDBTableFileModels
