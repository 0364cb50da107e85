#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Object.h"

class QKFileListModel;

// Posted by reloadUploadData() with the data source as its object: every
// open picker screen asks its own data source again.
inline constexpr const char* kQKImagePickerNotificationNameNeedReloadUpload =
    "QKImagePickerNotificationNameNeedReloadUpload";

// Where the picker's items go, as its bottom bar shows it: the two button
// titles, whether uploading is allowed, and what the target button runs.
// The setters only store; the owner calls reloadUploadData() afterwards.
// Main thread.
class QKImagePickerUploadDataSource : public platform::Object {
  QK_OBJECT(QKImagePickerUploadDataSource)

 public:
  QKImagePickerUploadDataSource();

  bool isUploadEnable() const { return uploadEnable_; }
  void setUploadEnable(bool enable) { uploadEnable_ = enable; }
  const std::string& uploadButtonTitle() const { return uploadButtonTitle_; }
  void setUploadButtonTitle(std::string title) { uploadButtonTitle_ = std::move(title); }
  const std::string& selectButtonTitle() const { return selectButtonTitle_; }
  void setSelectButtonTitle(std::string title) { selectButtonTitle_ = std::move(title); }
  const std::function<void()>& imageUploadSelectBlock() const { return imageUploadSelectBlock_; }
  void setImageUploadSelectBlock(std::function<void()> block) {
    imageUploadSelectBlock_ = std::move(block);
  }

  void reloadUploadData();

 private:
  bool uploadEnable_ = false;
  std::string uploadButtonTitle_;
  std::string selectButtonTitle_;
  std::function<void()> imageUploadSelectBlock_;
};

// The target as a server folder: titles and the upload right follow every
// assignment of the folder, which always posts the notification.
class QKFileModelUploadDataSource : public QKImagePickerUploadDataSource {
  QK_OBJECT(QKFileModelUploadDataSource)

 public:
  using Folder = std::shared_ptr<QKFileListModel>;

  QKFileModelUploadDataSource() = default;
  static std::shared_ptr<QKFileModelUploadDataSource> dataSourceWithTargetFileModel(
      const Folder& folder);

  const Folder& targetFileModel() const { return targetFileModel_; }
  void setTargetFileModel(Folder folder);

 private:
  std::string titleForSelectButton() const;

  Folder targetFileModel_;
};
