#pragma once

#include <memory>
#include <vector>

#include "files/model/QKFileListModel.h"
#include "storage/QKBaseDBTable.h"
#include "storage/QKDBHelper.h"
#include "storage/QKSQLite.h"

// The app database's rows as file records: RecentInfo and DownLoadInfo rows
// through their row models, and FileListInfo rows, which the database helper
// reads through fileListModelWithRow() (see installSources()).
namespace QKDBTableFileModels {

// Makes the database helper read FileListInfo rows as file records: the
// app's wiring, on the helper it makes at launch.
void installSources(QKDBHelper& database);

// A file (never a folder) previewed at the row's time, with a fresh id.
std::shared_ptr<QKFileListModel> toFileModel(const QKDBTableRecentInfo& row);
// A downloaded file or folder (file state 5), created at the row's time,
// with a fresh id; a delivery code of "(null)" is none.
std::shared_ptr<QKFileListModel> toFileModel(const QKDBTableDownloadInfo& row);

// One file record per row of the table's result set, in row order.
template <class Row>
std::vector<std::shared_ptr<QKFileListModel>> fileModelsWithResultSet(QKSQLiteResultSet* rows) {
  std::vector<std::shared_ptr<QKFileListModel>> models;
  for (const auto& row : Row::tableModelsWithResult(rows).value_or(std::vector<std::shared_ptr<Row>>{})) {
    if (auto model = toFileModel(*row)) models.push_back(std::move(model));
  }
  return models;
}

// A FileListInfo row, all columns in their declared order.
std::shared_ptr<QKFileListModel> fileListModelWithRow(const QKSQLiteResultSet& row);

}  // namespace QKDBTableFileModels
