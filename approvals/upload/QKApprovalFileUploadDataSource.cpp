/*
 * Fills the picker's upload bar from one folder: the factory creates the object and hands the
 * folder to the setter, which stores it, writes both titles, enables uploading and reloads last.
 */
#include "approvals/upload/QKApprovalFileUploadDataSource.h"

#include "files/model/QKFileListModel.h"
#include "files/model/QKFilePathText.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKApprovalFileUploadDataSource, QKImagePickerUploadDataSource);

std::shared_ptr<QKApprovalFileUploadDataSource>
QKApprovalFileUploadDataSource::dataSourceWithTargetFileModel(const Folder& folder) {
  auto made = std::make_shared<QKApprovalFileUploadDataSource>();
  made->setTargetFileModel(folder);
  return made;
}

void QKApprovalFileUploadDataSource::setTargetFileModel(Folder folder) {
  targetFileModel_ = std::move(folder);
  // A null folder or one without a path is accepted; the title then ends after "Upload path: ".
  const std::string name =
      targetFileModel_ ? QKFilePathText::lastComponent(targetFileModel_->filePath.value_or(""))
                       : std::string();
  setSelectButtonTitle(QKUnity::getLocalizedString(std::string("Upload path")) + ": " + name);
  setUploadButtonTitle(QKUnity::getLocalizedString(std::string("Upload")));
  setUploadEnable(true);
  reloadUploadData();
}
