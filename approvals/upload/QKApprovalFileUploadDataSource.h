#pragma once

#include <memory>

#include "transfer/screens/upload/QKImagePickerUploadDataSource.h"

class QKFileListModel;

// The picker's upload bar on the upload-approval screen: names the folder
// the upload is meant for; no other folder can be chosen. Main thread.
class QKApprovalFileUploadDataSource : public QKImagePickerUploadDataSource {
  QK_OBJECT(QKApprovalFileUploadDataSource)

 public:
  using Folder = std::shared_ptr<QKFileListModel>;
  static std::shared_ptr<QKApprovalFileUploadDataSource> dataSourceWithTargetFileModel(
      const Folder& folder);
  static std::shared_ptr<QKApprovalFileUploadDataSource> initWithTargetFileModel(
      const Folder& folder) {
    return dataSourceWithTargetFileModel(folder);
  }

  const Folder& targetFileModel() const { return targetFileModel_; }
  // "Upload path: <last component>", "Upload", enabled; then reloads.
  void setTargetFileModel(Folder folder);

 private:
  Folder targetFileModel_;
};
