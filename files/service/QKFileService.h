#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/framework/QKMediatorObject.h"
#include "files/model/QKFileServiceProtocol.h"
#include "server/api/QKUserContextClient.h"

namespace platform {
class UINavigationController;
class UITabBarController;
class UIViewController;
}  // namespace platform

// The file service: opens, locates, copies, moves, deletes, renames and
// restores files and folders for the features, which reach it by
// protocol name and get a new instance each time. Its edition twins hold
// delete and rename. Stateless; what a running operation needs is held by
// its request and blocks. Main thread.
class QKFileService : public QKMediatorObject,
                      public virtual QKFileServiceProtocol,
                      public virtual QKUserContextClient {
  QK_OBJECT(QKFileService)

 public:
  static constexpr const char* kFilesViewControllerProtocol = "QKFilesViewControllerProtocol";
  static constexpr const char* kApprovalServiceProtocol = "QKApprovalServiceProtocol";
  static constexpr size_t kFilesTabIndex = 1;

  std::string currentVersion() const override { return "Default"; }

  void setToCurrentLatestVersionWithFileModel(const FileRecord& file,
                                              ErrorCompletion completion) override;
  void locateFileWithFileModel(const FileRecord& file, bool expanded, bool changeToFileTab) override;
  void redirectToFolder(const FileRecord& folder) override;
  void openFolderOrPreviewFileWithFileModel(const FileRecord& file, bool changeToFileTab) override;
  void copyFileModels(const FileRecords& files, FlagCompletion completion = nullptr) override;
  void moveFileModels(const FileRecords& files, FlagCompletion completion = nullptr) override;
  void createCopyFileModels(const FileRecords& files, const FileRecord& destination,
                            bool autoRename, Progress progress, BatchCompletion completion) override;
  // The base does nothing: the editions delete.
  void deleteFileModels(const FileRecords& files, bool ignoreShare, Progress progress,
                        BatchCompletion completion) override;
  void renameFileModel(const FileRecord& file, const std::optional<std::string>& name,
                       bool ignoreShare, RenameCompletion completion) override;
  void saveImageToPhotoAlbumWithFileModel(const FileRecord& file) override;
  void addLocalEditMonitorWithFileModel(const FileRecord& file) override;
  FileRecord localEditMonitorFileModelWithLocalFilePathCopyFromOtherApp(
      const std::string& path) override;
  bool validateFileName(const std::optional<std::string>& name, bool showDefaultToast,
                        bool isFolder, platform::Error* error) override;
  void postNotificationWhenCreatedFileModel(const FileRecord& file, bool lazyRefresh = true) override;
  void postNotificationWhenCreatedFileModelToParentFileModel(const FileRecord& folder,
                                                             bool lazyRefresh = true) override;
  void currentUserCanHandleFiles(const FileRecords& files, ErrorCompletion completion) override;

 protected:
  // The batch delete both editions end in.
  void runDelete(const FileRecords& files, bool ignoreShare, Progress progress,
                 BatchCompletion completion);

 private:
  void _pushCurrentPage(const FileRecord& file);

 public:
  using QKUserContextClient::QKUserContextClient;
};

class QKFileServiceVersionPrivate : public QKFileService {
  QK_OBJECT(QKFileServiceVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }
  // After the approval check: deleted now, or an approval submitted.
  void deleteFileModels(const FileRecords& files, bool ignoreShare, Progress progress,
                        BatchCompletion completion) override;
  // A move to the new full path.
  void renameFileModel(const FileRecord& file, const std::optional<std::string>& name,
                       bool ignoreShare, RenameCompletion completion) override;

 public:
  explicit QKFileServiceVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFileService(context) {}
};

class QKFileServiceVersionPublic : public QKFileService {
  QK_OBJECT(QKFileServiceVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }
  void deleteFileModels(const FileRecords& files, bool ignoreShare, Progress progress,
                        BatchCompletion completion) override;
  void renameFileModel(const FileRecord& file, const std::optional<std::string>& name,
                       bool ignoreShare, RenameCompletion completion) override;
  // Not in this edition.
  void currentUserCanHandleFiles(const FileRecords& files, ErrorCompletion completion) override;

 public:
  explicit QKFileServiceVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFileService(context) {}
};
