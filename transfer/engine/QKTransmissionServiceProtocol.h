#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/QKMServiceProtocol.h"
#include "server/api/QKLoginServiceProtocols.h"
#include "transfer/engine/QKTransmissionCallBackProxy.h"
#include "transport/QKTypedResponses.h"

class QKImagePickerResult;

// The transfer service, reached through the mediator by this name. A login
// tells it the session's hosts and who signed in, through the part of this
// interface the facade below the transfers declares; an implementation
// also registers both under their selectors for the callers by name:
//   .method(kSetNetworkParamsSelector, &Impl::setNetworkParams)
//   .method(kUserLoginedSelector, &Impl::userLoginedWithUserId)
class QKTransmissionServiceProtocol : public virtual QKMServiceProtocol,
                                      public virtual QKTransmissionLoginProtocol {
  QK_PROTOCOL_NAME(QKTransmissionServiceProtocol)

 public:
  static constexpr const char* kSetNetworkParamsSelector = "setNetworkParams:";
  static constexpr const char* kUserLoginedSelector = "userLoginedWithUserId:";
  // Queues the upload of one local file (a path text) into a folder (a
  // QKFileListModel).
  static constexpr const char* kAddUploadFileSelector = "addUploadFileWithPath:toTargetFileModel:";
  // The same for several paths (an array of texts).
  static constexpr const char* kAddUploadFilesSelector = "addUploadFilesWithPathArray:toTargetFileModel:";
  // Queues the download of files (an array of QKFileListModel objects).
  static constexpr const char* kAddDownloadsSelector = "addDownloadTransmissionsWithFileModels:";

  using FileModel = std::shared_ptr<QKFileListModel>;
  using FileModels = std::vector<FileModel>;
  // (checked, the error, may download): the preview download's right and
  // approval, asked before a download that opens a file elsewhere.
  using PreviewCheckCompletion =
      std::function<void(bool checked, const std::shared_ptr<ErrorInfo>& error, bool mayDownload)>;

  // The members below have empty bodies for the services that only take a
  // login (test doubles); the transfer service serves them all.
  // Downloads into the download list: one file, one file again over its
  // local copy, several files.
  virtual void addDownloadTransmissionWithFileModel(const FileModel&) {}
  virtual void addUpdateDownloadTransmissionWithFileModel(const FileModel&) {}
  virtual void addDownloadTransmissionsWithFileModels(const FileModels&) {}
  // One local file into a folder, the uploaded file keeping the local
  // name; reports progress, then the uploaded record or the error, on the
  // main queue. The option ("create_upload", "edit_upload" or none) tells
  // the server whether the commit makes the file or replaces it.
  virtual void addUploadFileWithPath(const std::optional<std::string>&, const FileModel&, QKTransmissionCallBack) {}
  virtual void addUploadFileWithPath(const std::optional<std::string>&, const FileModel&, const std::string&,
                                     QKTransmissionCallBack) {}
  // The preview download of a viewer: answered at once from a local copy;
  // reports progress, then the local path or the error, on the main queue.
  virtual void addPreviewTransmissionWithFileModel(const FileModel&, QKTransmissionCallBack) {}
  // The same for the full-size picture of a photo.
  virtual void addPreviewOriginImageTransmissionWithFileModel(const FileModel&, QKTransmissionCallBack) {}
  virtual void cancelPreviewTransmissionWithFileModel(const FileModel&) {}
  virtual void checkCanDownloadForPreviewWithFileModel(const FileModel&, PreviewCheckCompletion) {}

  // What the pickers, the settings and the logout call. A service that
  // checks no upload approval answers the check at once, as passed.
  using CheckCompletion =
      std::function<void(bool succeeded, const std::shared_ptr<ErrorInfo>& error)>;
  virtual void userLogouted() {}
  virtual void removeAllDownloadedFileModels() {}
  virtual void addUploadFileWithPath(const std::optional<std::string>&, const FileModel&) {}
  virtual void addUploadFilesWithPathArray(const std::vector<std::string>&, const FileModel&) {}
  virtual void addUploadImagePickerResults(const std::vector<std::shared_ptr<QKImagePickerResult>>&,
                                           int64_t,
                                           const FileModel&) {}
  virtual void checkApprovalBeforeAddUploadTransmissionWithTargetFileModel(
      const FileModel&,
      CheckCompletion completion) {
    if (completion) completion(true, nullptr);
  }
};
