#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/config/settings/QKSettingsStore.h"
#include "platform/foundation/Object.h"

class QKFileListModel;
class QKTaskInfo;

// What transfers keep on the device: the download folders, the signed-in
// user's records of downloaded files (table DownLoadInfo) and of uploaded
// library photos (PhotoUploadedInfo), the free-space check before downloads
// and the removal of an upload's temporary file. Made once by the
// transmission facade and handed to every list. Main queue only; the
// database work waits for the app database's queue.
class QKTransmissionLocalFileManager : public platform::Object {
  QK_OBJECT(QKTransmissionLocalFileManager)

 public:
  // The user default naming the signed-in user whose rows are deleted and
  // whose photos are recorded.
  static constexpr const char* kUserIdDefaultsKey = QKSettingsStore::kLoginUserIdKey;

  // Documents/image, Documents/File and Documents/Visions.
  void initializeLocalFolder();
  // Keeps the user and loads their downloaded-file records; the completion
  // runs when that is over, also when it failed.
  void initializeWithUserId(const std::string& userId, const std::function<void()>& completion);
  void disposeWithCurrentUser();

  // A completed download (not an upload item), with the time of recording
  // as its createTime; kept in the loaded records when the row was written.
  void recordDownloadInfoWithFileModel(const std::shared_ptr<QKFileListModel>& model);
  // The model completed from its downloaded-file record, by task id.
  std::shared_ptr<QKFileListModel> amendFileModelFromDownloadInfoDBWithFileModel(
      const std::shared_ptr<QKFileListModel>& model);
  // The user's rows for the model's server path, its local copy and its
  // copy in the app-group folder.
  void deleteDownloadInfoWithFileModel(const std::shared_ptr<QKFileListModel>& model);
  // The upload's exported copy, else a captured image the upload sent.
  void deleteTemporaryFileWithFileModel(const std::shared_ptr<QKFileListModel>& model,
                                        const std::shared_ptr<QKTaskInfo>& taskInfo);
  // The copy an upload was made from, when it is one of those made for it
  // in a folder of its own below "Documents/uploadTemp" (picked or handed
  // to the app), and that folder once empty; any other path is left alone.
  // Answers whether a copy went.
  static bool deleteUploadCopyAtPath(const std::optional<std::string>& path);
  // A library photo ("kVantorDoredaLocalIdentifier:" and its identifier),
  // once per user.
  void recordUploadPhotoWithPhotoLocalIdentifier(const std::optional<std::string>& source);
  // Whether the sizes of the models fit into the free space of the home
  // folder's volume; NO when that cannot be read.
  bool haveEnoughLocalSpaceWithFileModels(const std::vector<std::shared_ptr<QKFileListModel>>& models) const;

  const std::optional<std::string>& loginUserId() const { return loginUserId_; }
  const std::map<std::string, std::shared_ptr<QKFileListModel>>& downloadedFileModelDic() const {
    return downloadedFileModelDic_;
  }

  // The free space the check compares with; tests answer it.
  using FreeSpaceSource = std::function<int64_t()>;
  void setFreeSpaceSource(FreeSpaceSource source) { freeSpaceSource_ = std::move(source); }

 private:
  std::optional<std::string> loginUserId_;
  std::map<std::string, std::shared_ptr<QKFileListModel>> downloadedFileModelDic_;
  FreeSpaceSource freeSpaceSource_;
};
