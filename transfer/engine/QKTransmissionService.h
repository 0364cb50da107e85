#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/QKMediatorObject.h"
#include "platform/foundation/Value.h"
#include "server/api/QKUserContextClient.h"
#include "transfer/engine/QKTransmissionCallBackProxy.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"

class ErrorInfo;
class QKFileListModel;
class QKImagePickerResult;

// The one door through which the app starts and stops transfers, found by
// its protocol name: it checks the download privilege, the approval policy
// (private edition) or the managed-file rule (public edition) and the free
// cloud space, then hands over to the transfer facade's lists. It keeps no
// state. The base's edition bodies are the private edition's. Main queue
// only.
class QKTransmissionService : public QKMediatorObject,
                              public virtual QKTransmissionServiceProtocol,
                              public virtual QKUserContextClient {
  QK_OBJECT(QKTransmissionService)

 public:
  using Model = std::shared_ptr<QKFileListModel>;
  using Models = std::vector<Model>;
  using Results = std::vector<std::shared_ptr<QKImagePickerResult>>;
  using CheckCompletion = QKTransmissionServiceProtocol::CheckCompletion;
  using PreviewCheckCompletion = QKTransmissionServiceProtocol::PreviewCheckCompletion;

  // The approval service's answer: (succeeded, approval needed, may
  // transfer, error).
  using ApprovalCompletion = std::function<void(bool succeeded,
                                                bool approvalNeeded,
                                                bool mayTransfer,
                                                const std::shared_ptr<ErrorInfo>& error)>;

  // Upload options.
  static constexpr const char* kCreateUploadOption = "create_upload";
  static constexpr const char* kEditUploadOption = "edit_upload";
  static constexpr const char* kApprovalServiceProtocol = "QKApprovalServiceProtocol";
  // Texts.
  static constexpr const char* kNoOfflinePermissionKey = "You do not have offline permissions";
  static constexpr const char* kManagedKey = "not allown encrypt";
  static constexpr const char* kNoNeedToUpdateKey = "no need to update";
  static constexpr const char* kPictureMissingKey = "The picture does not exist.";
  static constexpr const char* kApprovalUnavailableKey =
      "The approval policy cannot be checked now";

  std::string currentVersion() const override { return "Default"; }

  void setNetworkParams(std::shared_ptr<NetworkParam> params) override;
  void setTransmissViaWWANEnable(bool flag);
  void userLoginedWithUserId(std::string userId) override;
  void userLogouted() override;

  void addDownloadTransmissionWithFileModel(const Model& model) override;
  void addUpdateDownloadTransmissionWithFileModel(const Model& model) override;
  void addDownloadTransmissionsWithFileModels(const Models& models) override;
  void removeAllDownloadedFileModels() override;

  void addUploadImagePickerResults(const Results& results,
                                   int64_t totalSize,
                                   const Model& target) override;
  void addUploadFileWithPath(const std::optional<std::string>& path, const Model& target) override;
  void addUploadFileWithPath(const std::optional<std::string>& path,
                             const Model& target,
                             QKTransmissionCallBack completion) override;
  void addUploadFileWithPath(const std::optional<std::string>& path,
                             const Model& target,
                             const std::string& option,
                             QKTransmissionCallBack completion) override;
  void addUploadFilesWithPathArray(const std::vector<std::string>& paths,
                                   const Model& target) override;
  void checkApprovalBeforeAddUploadTransmissionWithTargetFileModel(
      const Model& target,
      CheckCompletion completion) override;
  void addUploadTransmissionWithFileModel(const Model& model, const Model& target);
  virtual void addUploadTransmissionsWithFileModels(const Models& models, const Model& target);

  void addPreviewTransmissionWithFileModel(const Model& model, QKTransmissionCallBack completion) override;
  void addPreviewOriginImageTransmissionWithFileModel(const Model& model,
                                                      QKTransmissionCallBack completion) override;
  void cancelPreviewTransmissionWithFileModel(const Model& model) override;
  void checkCanDownloadForPreviewWithFileModel(const Model& model,
                                               PreviewCheckCompletion completion) override;

  // The registered forms: callers send arrays of records or of objects,
  // and completions of either shape.
  static Models modelsOf(const platform::Value& value);
  static std::vector<std::string> pathsOf(const platform::Value& value);

 protected:
  // The edition's cloud-space check of an upload of that size and types.
  virtual void checkCloudSpace(int64_t size,
                               const std::vector<std::string>& types,
                               const Model& target,
                               CheckCompletion completion);
  // The edition's permission of a preview download, once a local copy and
  // the privilege were looked at: (may go, the error, toast shown).
  using PreviewPermission =
      std::function<void(bool mayGo, const std::shared_ptr<ErrorInfo>& error)>;
  // The preview's steps after the local copy was compared (on the main
  // queue): that copy when it matched (with its size), else the download.
  void previewWithLocalCopy(const Model& model,
                            const QKTransmissionCallBack& completion,
                            const std::optional<std::string>& local,
                            int64_t size);
  virtual bool mayDownloadForPreview(const Model& model);
  virtual void permitPreview(const Model& model, PreviewPermission permission);
  // The edition's rule before uploads are added: the approval policy of the
  // private edition. `added` (when given) hears whether they were, and the
  // list's "added" toast is then left out.
  using UploadAdded = std::function<void(bool added, const std::shared_ptr<ErrorInfo>& error)>;
  virtual void uploadThroughPolicy(const Models& models, const Model& target, UploadAdded added);
  // The paths' upload models handed on; nothing when none could be made.
  void uploadPaths(const std::vector<std::string>& paths, const Model& target);
  // The upload model of a local file in the target folder; none when none
  // can be made.
  virtual Model uploadFileModelOfPath(const std::optional<std::string>& path, const Model& target);

 public:
  using QKUserContextClient::QKUserContextClient;
};

class QKTransmissionServiceVersionPrivate : public QKTransmissionService {
  QK_OBJECT(QKTransmissionServiceVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }

 public:
  explicit QKTransmissionServiceVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKTransmissionService(context) {}
};

class QKTransmissionServiceVersionPublic : public QKTransmissionService {
  QK_OBJECT(QKTransmissionServiceVersionPublic)

 public:
  // The statistics' class and its event of a picker upload, reached by
  // name: the event is recorded once that class is registered.
  static constexpr const char* kStatisticsClass = "QKOstrelTools";
  static constexpr const char* kUploadClickCompleteSelector = "upload_click_complete:amount:";
  static constexpr const char* kPhotoKind = "照片";
  static constexpr const char* kVideoKind = "视频";
  // The data-loss-prevention answer's keys and warnings.
  static constexpr const char* kDLPWarningToast = "toast";
  static constexpr const char* kDLPWarningWindows = "windows";
  static constexpr const char* kCarryOnKey = "carry on";
  // The kind of a picker upload by its first result's file type: "照片" for
  // 0, 1 and 4, "视频" for 2 and 3, the empty text for any other.
  static std::string uploadKindOfFileType(int64_t fileType);

  std::string currentVersion() const override { return "VersionPublic"; }
  void addDownloadTransmissionsWithFileModels(const Models& models) override;
  void addUploadImagePickerResults(const Results& results,
                                   int64_t totalSize,
                                   const Model& target) override;
  void checkApprovalBeforeAddUploadTransmissionWithTargetFileModel(
      const Model& target,
      CheckCompletion completion) override;
  void addUploadTransmissionsWithFileModels(const Models& models, const Model& target) override;
  void checkCanDownloadForPreviewWithFileModel(const Model& model,
                                               PreviewCheckCompletion completion) override;

 protected:
  void checkCloudSpace(int64_t size,
                       const std::vector<std::string>& types,
                       const Model& target,
                       CheckCompletion completion) override;
  bool mayDownloadForPreview(const Model& model) override;
  void permitPreview(const Model& model, PreviewPermission permission) override;
  void uploadThroughPolicy(const Models& models, const Model& target, UploadAdded added) override;
  Model uploadFileModelOfPath(const std::optional<std::string>& path, const Model& target) override;

 private:
  // The download step once the managed-file rule let the models through:
  // the single-model privilege, then the copies, through the
  // data-loss-prevention check when the login of the facade has it on.
  static void _downloadFileModels(QKNetWork& facade, const Models& models);

 public:
  explicit QKTransmissionServiceVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKTransmissionService(context) {}
};
