/*
 * Derives the button titles and the upload right of a picker screen from its target folder, then
 * announces the change. The notification is posted last, so an observer that reads the data source
 * in its handler gets the new values.
 */
#include "transfer/screens/upload/QKImagePickerUploadDataSource.h"

#include <utility>

#include "files/model/QKFileListModel.h"
#include "files/model/QKFileModelHelper.h"
#include "files/model/QKPriviligeHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKImagePickerUploadDataSource, platform::Object);
QK_CLASS(QKFileModelUploadDataSource, QKImagePickerUploadDataSource);

QKImagePickerUploadDataSource::QKImagePickerUploadDataSource()
    : uploadButtonTitle_(QKUnity::getLocalizedString(std::string("Upload"))),
      selectButtonTitle_(QKUnity::getLocalizedString(std::string("Select the upload location"))) {}

void QKImagePickerUploadDataSource::reloadUploadData() {
  // shared_from_this() needs an owning shared_ptr, so this must not run from a constructor; the
  // factory below assigns the folder only after make_shared has returned.
  platform::NSNotificationCenter::defaultCenter().postNotificationName(
      kQKImagePickerNotificationNameNeedReloadUpload, shared_from_this());
}

std::shared_ptr<QKFileModelUploadDataSource>
QKFileModelUploadDataSource::dataSourceWithTargetFileModel(const Folder& folder) {
  auto made = std::make_shared<QKFileModelUploadDataSource>();
  made->setTargetFileModel(folder);
  return made;
}

void QKFileModelUploadDataSource::setTargetFileModel(Folder folder) {
  targetFileModel_ = std::move(folder);
  // The parameter has been moved from, so everything from here on reads targetFileModel_.
  setSelectButtonTitle(titleForSelectButton());
  setUploadButtonTitle(QKUnity::getLocalizedString(std::string("Upload")));
  setUploadEnable(QKPriviligeHelper::canUploadWithModel(targetFileModel_));
  reloadUploadData();
}

std::string QKFileModelUploadDataSource::titleForSelectButton() const {
  return QKFileModelHelper::uploadTargerFilePathWithFileModel(targetFileModel_);
}
