/*
 * Declares the abstract interface through which features reach file operations, so callers depend
 * on signatures and callback shapes and not on an implementation. The two model types appear
 * behind shared pointers, and long-running calls report back through the function aliases declared
 * at the top. Name checking is tied to QKFileNameCheck: its domain and refusal codes are
 * re-exported here under the service's own names. The base is inherited virtually, so a class
 * implementing several such protocols holds one QKMServiceProtocol.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/QKMServiceProtocol.h"
#include "files/model/QKFileNameCheck.h"
#include "platform/foundation/Error.h"

// Forward declarations are enough because only shared pointers to these types appear below; code
// that dereferences one must include its definition.
class ErrorInfo;
class QKFileListModel;

// What features ask of files and folders on the server, by the name
// "QKFileServiceProtocol"; every lookup gives a new, stateless service.
// Main thread; every completion runs once, on the main queue, and may be
// empty.
class QKFileServiceProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKFileServiceProtocol)

 public:
  using FileRecord = std::shared_ptr<QKFileListModel>;
  using FileRecords = std::vector<FileRecord>;
  using Error = std::shared_ptr<ErrorInfo>;
  using Status = std::optional<std::string>;
  using FlagCompletion = std::function<void(bool finished)>;
  using ErrorCompletion = std::function<void(bool success, const Error& error)>;
  using Progress = std::function<void(double fraction)>;
  // (success, error, status of the last reply, approval submitted).
  using BatchCompletion =
      std::function<void(bool success, const Error& error, const Status& status, bool approvalSubmitted)>;
  using RenameCompletion = std::function<void(bool success, const Error& error, const Status& status)>;

  static constexpr const char* kNameErrorDomain = QKFileNameCheck::kErrorDomain;
  // Built from the check's own constants, so the two cannot drift apart: a 88003 set by
  // QKFileNameCheck::validate compares equal to kNameTooLong. kAcceptable has no counterpart,
  // since an accepted name produces no error.
  enum NameError : long {
    kNameEmpty = QKFileNameCheck::kEmpty,
    kNameForbiddenCharacter = QKFileNameCheck::kForbiddenCharacter,
    kNameTooLong = QKFileNameCheck::kTooLong,
    kNameLeadingDot = QKFileNameCheck::kLeadingDot,
  };
  static constexpr const char* kFileListNeedRefreshNotification = "kQKFileListNeedRefreshNotification";

  virtual void setToCurrentLatestVersionWithFileModel(const FileRecord& file,
                                                      ErrorCompletion completion) = 0;
  // Returns nothing and takes no completion, so a caller cannot learn the outcome from this call.
  virtual void locateFileWithFileModel(const FileRecord& file, bool expanded,
                                       bool changeToFileTab) = 0;
  virtual void redirectToFolder(const FileRecord& folder) = 0;
  virtual void openFolderOrPreviewFileWithFileModel(const FileRecord& file,
                                                    bool changeToFileTab) = 0;
  // Default arguments on a virtual method come from the static type of the call. An override that
  // declares another default would behave differently when called through this interface.
  virtual void copyFileModels(const FileRecords& files, FlagCompletion completion = nullptr) = 0;
  virtual void moveFileModels(const FileRecords& files, FlagCompletion completion = nullptr) = 0;
  // Success and approvalSubmitted reach the completion as separate arguments, so a caller has to
  // look at both.
  virtual void createCopyFileModels(const FileRecords& files, const FileRecord& destination,
                                    bool autoRename, Progress progress,
                                    BatchCompletion completion) = 0;
  virtual void deleteFileModels(const FileRecords& files, bool ignoreShare, Progress progress,
                                BatchCompletion completion) = 0;
  virtual void renameFileModel(const FileRecord& file, const std::optional<std::string>& name,
                               bool ignoreShare, RenameCompletion completion) = 0;
  virtual void saveImageToPhotoAlbumWithFileModel(const FileRecord& file) = 0;
  virtual void addLocalEditMonitorWithFileModel(const FileRecord& file) = 0;
  // The result is a shared pointer, so test it for null before use.
  virtual FileRecord localEditMonitorFileModelWithLocalFilePathCopyFromOtherApp(
      const std::string& path) = 0;
  // YES for an acceptable name; else the error (kNameErrorDomain, a
  // NameError) and, when asked, its toast.
  virtual bool validateFileName(const std::optional<std::string>& name, bool showDefaultToast,
                                bool isFolder, platform::Error* error) = 0;
  virtual void postNotificationWhenCreatedFileModel(const FileRecord& file,
                                                    bool lazyRefresh = true) = 0;
  virtual void postNotificationWhenCreatedFileModelToParentFileModel(const FileRecord& folder,
                                                                     bool lazyRefresh = true) = 0;
  // The private edition only.
  virtual void currentUserCanHandleFiles(const FileRecords& files, ErrorCompletion completion) = 0;
};
